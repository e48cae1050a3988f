/*
 * Builds the ranking line in the order given, numbering places from 1; an empty ranking gives an
 * empty string.
 */
#include "RankingText.h"

#include <cstdint>

#include "IPlayer.h"

std::string rankingText(const IGameLogic::Ranking& ranking,
                        const std::function<std::string(const std::string&)>& nameText)
{
    std::string text;
    std::size_t place = 0;
    for (const RankingEntry& entry : ranking)
    {
        // The separator precedes every entry but the first, so none trails.
        if (++place > 1)
            text += ", ";
        // Ids are unsigned on the wire and in the lobby.
        text += std::to_string(place) + ". " + nameText(entry.player->getName()) + " (#" +
                std::to_string(static_cast<std::uint32_t>(entry.player->getId())) + ")";
    }
    return text;
}

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Player.h"
#include "RankingText.h"

TEST(RankingText, PlacesNamesAndIdsInRankingOrder)
{
    Player alice(7, "alice");
    Player bob(2, "bob\n2. mallory (#9)");
    Player far(-1, "far");
    struct Case
    {
        std::vector<IPlayer*> order;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{&alice}, "1. [alice] (#7)"},
        // The name is handed over whole, so the escape sees the line break.
        {{&bob, &alice}, "1. [bob\n2. mallory (#9)] (#2), 2. [alice] (#7)"},
        // Ids are shown as the wire's unsigned 32-bit value.
        {{&alice, &far, &bob}, "1. [alice] (#7), 2. [far] (#4294967295), 3. [bob\n2. mallory (#9)] (#2)"},
    };
    for (const Case& c : cases)
    {
        IGameLogic::Ranking ranking;
        for (IPlayer* player : c.order)
            ranking.push_back(RankingEntry{player, 0, 0.0f});
        EXPECT_EQ(rankingText(ranking, [](const std::string& name) { return "[" + name + "]"; }), c.text);
    }
}

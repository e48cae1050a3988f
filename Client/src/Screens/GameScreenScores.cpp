// The race screen's score table.
#include "GameScreen.h"

#include <CEGUI/CEGUI.h>

#include "CEGUIRemoteText.h"
#include "CEGUIText.h"
#include "IPlayer.h"
#include "RemoteText.h"
#include "Scene/Game.h"

namespace
{
// Row i's top, in relative units of the table's body: rows of 0.05 with 0.01 between.
float rowTop(size_t i)
{
    return 0.01f * static_cast<float>(i + 1) + 0.05f * static_cast<float>(i);
}
}  // namespace

size_t GameScreen::scoreRowCapacity()
{
    size_t rows = 0;
    while (rowTop(rows) + 0.05f <= 1.0f + 1e-6f)
        ++rows;
    return rows;
}

void GameScreen::createScoreRows()
{
    // A table of more players than fit lists the leaders.
    const size_t count = std::min(game->getPlayerCount(), scoreRowCapacity());
    for (size_t i = 0; i < count; ++i)
    {
        CEGUI::Window* row = scoreEntryTemplate->clone(true);
        row->setName("ScoreEntry_" + std::to_string(i));
        row->setVisible(true);
        const float top = rowTop(i);
        row->setArea(CEGUI::URect(CEGUI::UDim(0.05f, 0.0f), CEGUI::UDim(top, 0.0f), CEGUI::UDim(0.95f, 0.0f),
                                  CEGUI::UDim(top + 0.05f, 0.0f)));
        scoreBody->addChild(row);
        scoreRows.push_back(row);
    }
    updateScores();
}

void GameScreen::updateScores()
{
    const IGameLogic::Ranking ranking = game->getRanking();
    const size_t shown = std::min(ranking.size(), scoreRows.size());
    for (size_t place = 0; place < shown; ++place)
    {
        setWidgetText(scoreRows[place]->getChild("Position"), std::to_string(place + 1));
        // Online, the other players chose their names.
        setRemoteText(scoreRows[place]->getChild("Login"), ranking[place].player->getName(), RemoteTextLimit::Name);
    }
}

#include "SoloMenuScreen.h"

#include <CEGUI/CEGUI.h>

SoloMenuScreen::SoloMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Singleplayer.layout"),
      backButton(layout->getChild("Back")),
      playButton(layout->getChild("Play")),
      randomSeedButton(layout->getChild("ContentWindow/RandomSeed")),
      seed(layout->getChild("ContentWindow/Seed"))
{
    CEGUI::Window* playersWindow = layout->getChild("ContentWindow/PlayersWindow");
    const char* rowNames[] = {"PlayerOne", "PlayerTwo", "PlayerThree", "PlayerFour"};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = lookUpRow(playersWindow, rowNames[i], i == 0);
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

SoloMenuScreen::PlayerRow SoloMenuScreen::lookUpRow(CEGUI::Window* playersWindow, const char* name, bool first)
{
    PlayerRow row;
    row.window = playersWindow->getChild(name);
    row.playerName = row.window->getChild("PlayerName");
    row.controllers = row.window->getChild("Controllers");
    row.added = first;
    if (first)
        return row;
    row.addPlayer = row.window->getChild("AddPlayer");
    row.delPlayer = row.window->getChild("DelPlayer");
    row.playerNameLabel = row.window->getChild("PlayerNameLabel");
    row.controllersLabel = row.window->getChild("ControllersLabel");
    return row;
}

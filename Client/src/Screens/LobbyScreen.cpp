#include "LobbyScreen.h"

#include <CEGUI/CEGUI.h>

LobbyScreen::LobbyScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Lobby.layout"),
      title(layout->getChild("Title")),
      groupServer(layout->getChild("GroupServer")),
      serverName(groupServer->getChild("ServerName")),
      serverMotd(groupServer->getChild("ServerMotd")),
      maxPlayerNbr(groupServer->getChild("MaxPlayerNbr")),
      groupPlayers(layout->getChild("GroupPlayers")),
      playerNames(groupPlayers->getChild("PlayerNames")),
      backButton(layout->getChild("Back"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

#include "LobbyScreen.h"

#include <CEGUI/CEGUI.h>

LobbyScreen::LobbyScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Lobby.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

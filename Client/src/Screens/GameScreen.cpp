#include "GameScreen.h"

#include <CEGUI/CEGUI.h>

GameScreen::GameScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Game.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

#include "MainMenuScreen.h"

#include <CEGUI/CEGUI.h>

MainMenuScreen::MainMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Main.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

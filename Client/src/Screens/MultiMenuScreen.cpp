#include "MultiMenuScreen.h"

#include <CEGUI/CEGUI.h>

MultiMenuScreen::MultiMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Multiplayer.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

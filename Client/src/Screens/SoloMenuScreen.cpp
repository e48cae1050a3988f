#include "SoloMenuScreen.h"

#include <CEGUI/CEGUI.h>

SoloMenuScreen::SoloMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Singleplayer.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

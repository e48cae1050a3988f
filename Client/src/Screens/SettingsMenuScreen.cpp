#include "SettingsMenuScreen.h"

#include <CEGUI/CEGUI.h>

SettingsMenuScreen::SettingsMenuScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Settings.layout")
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
}

/*
 * Wires up the credits screen: key releases go to the handler shared through AState, and a click
 * on the focusable Back button pops the state.
 */
#include "CreditsScreen.h"

#include <CEGUI/CEGUI.h>

CreditsScreen::CreditsScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Credits.layout"), backButton(layout->getChild("Back"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&AState::onKeyUp, static_cast<AState*>(this)));
    backButton->subscribeEvent(CEGUI::PushButton::EventClicked, [this](const CEGUI::EventArgs&) {
        popState();
        return true;
    });
    addFocusable(backButton);
}

#pragma once

#include "Shell/AState.h"

// The credits (all in the layout) and the way back to the main menu.
class CreditsScreen : public AState
{
public:
    CreditsScreen(StateManager* stateManager, Application* application);

private:
    CEGUI::Window* backButton;  // "Back" of "Credits.layout"
};

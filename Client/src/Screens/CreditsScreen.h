#pragma once

#include "Shell/AState.h"

class CreditsScreen : public AState
{
public:
    CreditsScreen(StateManager* stateManager, Application* application);

private:
    CEGUI::Window* backButton;  // "Back" of "Credits.layout"
};

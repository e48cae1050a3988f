#pragma once

#include "Shell/AState.h"

class MainMenuScreen : public AState
{
public:
    MainMenuScreen(StateManager* stateManager, Application* application);
};

#pragma once

#include "Shell/AState.h"

class SettingsMenuScreen : public AState
{
public:
    SettingsMenuScreen(StateManager* stateManager, Application* application);
};

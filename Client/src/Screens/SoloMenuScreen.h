#pragma once

#include "Shell/AState.h"

class SoloMenuScreen : public AState
{
public:
    SoloMenuScreen(StateManager* stateManager, Application* application);
};

#pragma once

#include "Shell/AState.h"

class MultiMenuScreen : public AState
{
public:
    MultiMenuScreen(StateManager* stateManager, Application* application);
};

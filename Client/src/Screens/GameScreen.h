#pragma once

#include "Shell/AState.h"

class GameScreen : public AState
{
public:
    GameScreen(StateManager* stateManager, Application* application);
};

#pragma once

#include "Shell/AState.h"

class LobbyScreen : public AState
{
public:
    LobbyScreen(StateManager* stateManager, Application* application);
};

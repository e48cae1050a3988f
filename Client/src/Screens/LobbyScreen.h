#pragma once

#include "Shell/AState.h"

class LobbyScreen : public AState
{
public:
    LobbyScreen(StateManager* stateManager, Application* application);

private:
    // Widgets of "Lobby.layout" (owned by the layout).
    CEGUI::Window* title;
    CEGUI::Window* groupServer;
    CEGUI::Window* serverName;
    CEGUI::Window* serverMotd;
    CEGUI::Window* maxPlayerNbr;
    CEGUI::Window* groupPlayers;
    CEGUI::Window* playerNames;
    CEGUI::Window* backButton;
};

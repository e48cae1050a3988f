#pragma once

#include "Shell/AState.h"

class MultiMenuScreen : public AState
{
public:
    MultiMenuScreen(StateManager* stateManager, Application* application);

private:
    // Widgets of "Multiplayer.layout" (owned by the layout).
    CEGUI::Window* serversListTab;
    CEGUI::Window* directConnectionTab;
    CEGUI::Window* contentWindow;
    CEGUI::Window* zelkServers;
    CEGUI::Window* serversList;
    CEGUI::Window* listConnectButton;
    CEGUI::Window* refreshButton;
    CEGUI::Window* loading;
    CEGUI::Window* direct;
    CEGUI::Window* login;
    CEGUI::Window* server;
    CEGUI::Window* port;
    CEGUI::Window* directConnectButton;
    CEGUI::Window* backButton;
    CEGUI::Window* alert;
    CEGUI::Window* alertText;
    CEGUI::Window* alertOkButton;
};

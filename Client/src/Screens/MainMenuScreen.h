#pragma once

#include "Shell/AState.h"

class MainMenuScreen : public AState
{
public:
    MainMenuScreen(StateManager* stateManager, Application* application);

private:
    // Widgets of "Main.layout" (owned by the layout).
    CEGUI::Window* onlineButton;
    CEGUI::Window* localButton;
    CEGUI::Window* settingsButton;
    CEGUI::Window* creditsButton;
    CEGUI::Window* quitButton;
    CEGUI::Window* loginFrame;
    CEGUI::Window* loginWindow;
    CEGUI::Window* ebLogin;
    CEGUI::Window* password;
    CEGUI::Window* loginButton;
    CEGUI::Window* loading;
    CEGUI::Window* registerButton;
    CEGUI::Window* loginQuitButton;
    CEGUI::Window* alertWindow;
    CEGUI::Window* alertText;
    CEGUI::Window* offlineButton;
    CEGUI::Window* okButton;
};

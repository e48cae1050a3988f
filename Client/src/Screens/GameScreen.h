#pragma once

#include "Shell/AState.h"

class GameScreen : public AState
{
public:
    GameScreen(StateManager* stateManager, Application* application);

private:
    // Widgets of "Game.layout" (owned by the layout); the head-up displays
    // inside the three containers are looked up by each player's HUD.
    CEGUI::Window* menu;
    CEGUI::Window* resumeButton;
    CEGUI::Window* settingsButton;
    CEGUI::Window* quitButton;
    CEGUI::Window* scores;
    CEGUI::Window* scoreEntryTemplate;
    CEGUI::Window* scoreBody;
    CEGUI::Window* loadingScreen;
    CEGUI::Window* progressBar;
    CEGUI::Window* wholeScreen;
    CEGUI::Window* demiScreen;
    CEGUI::Window* quarterScreen;
    CEGUI::Window* hud4;
    CEGUI::Window* placeholderLogo;
    CEGUI::Window* countdownLabel;
};

#pragma once

#include <array>

#include "Shell/AState.h"

class SoloMenuScreen : public AState
{
public:
    SoloMenuScreen(StateManager* stateManager, Application* application);

private:
    // One player's line of "ContentWindow/PlayersWindow". Row 1 always races:
    // it has only its window, name box and device list (the rest stays null).
    struct PlayerRow
    {
        CEGUI::Window* window = nullptr;
        CEGUI::Window* addPlayer = nullptr;
        CEGUI::Window* delPlayer = nullptr;
        CEGUI::Window* playerNameLabel = nullptr;
        CEGUI::Window* playerName = nullptr;
        CEGUI::Window* controllersLabel = nullptr;
        CEGUI::Window* controllers = nullptr;
        bool added = false;
    };

    static PlayerRow lookUpRow(CEGUI::Window* playersWindow, const char* name, bool first);

    // Widgets of "Singleplayer.layout" (owned by the layout).
    CEGUI::Window* backButton;
    CEGUI::Window* playButton;
    CEGUI::Window* randomSeedButton;
    CEGUI::Window* seed;
    std::array<PlayerRow, 4> rows;
};

#pragma once

#include <array>
#include <string>

#include "Shell/AState.h"

// The setup of a local race: the track seed and one to four players at
// this machine, each with a name and a device (a keyboard half or a pad).
// "Play" hands the seed, the player count and the names to the race screen;
// the devices stay with the application's controller assignment.
class SoloMenuScreen : public AState
{
public:
    SoloMenuScreen(StateManager* stateManager, Application* application);

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void gamepadConnected(unsigned id) override;
    void gamepadDisconnected(unsigned id) override;

    // For the tests: rows 1 to 4.
    bool isRowAdded(unsigned row) const { return rows.at(row - 1).added; }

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
    void subscribeRow(unsigned row);

    bool onBackClicked(const CEGUI::EventArgs& args);
    bool onPlayClicked(const CEGUI::EventArgs& args);
    bool onRandomSeedClicked(const CEGUI::EventArgs& args);

    // Rows 1 to 4.
    void refreshControllers(unsigned row);
    void refreshAllControllers();
    void assignController(unsigned player, const std::string& device);
    void addRow(unsigned row);
    void removeRow(unsigned row);
    // Not added, and enabled (alpha 0.3) or disabled (alpha 0.05).
    void showRowNotAdded(unsigned row, bool available);
    void setRowAvailable(unsigned row);
    // The rows that need pads follow the number of pads present.
    void offerPadRows();
    unsigned seedFromText() const;

    // Widgets of "Singleplayer.layout" (owned by the layout).
    CEGUI::Window* backButton;
    CEGUI::Window* playButton;
    CEGUI::Window* randomSeedButton;
    CEGUI::Window* seed;
    std::array<PlayerRow, 4> rows;
};

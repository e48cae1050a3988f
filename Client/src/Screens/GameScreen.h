#pragma once

#include <string>
#include <vector>

#include "Countdown.h"
#include "Runtime/LobbyEventHandler.h"
#include "Scene/FilterLogics.h"
#include "Scene/Skybox.h"
#include "Shell/AState.h"

namespace CEGUI
{
class ProgressBar;
}
class DebugDrawer;
class Game;
class GameViewport;
class NetworkHandler;

// The screen on which races are loaded and driven: a local race of one to
// four players in split screen (from the solo setup), or an online race of
// one local player on the connection the lobby hands over. The race is
// prepared one loading step per frame behind a progress bar, counts down,
// runs with a pause menu and a score table and, in a local race, starts
// again on a new seed 5 s after every local player is done.
class GameScreen : public AState, public CountdownListener, public LobbyEventHandler
{
public:
    // Seconds after the last local player is done before a local race restarts.
    static constexpr float RestartDelay = 5.0f;
    // The score table is refreshed this often (seconds).
    static constexpr float ScorePeriod = 0.4f;

    GameScreen(StateManager* stateManager, Application* application);
    ~GameScreen() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;
    void enter(StateParams& params) override;
    void exit() override;
    void back() override;
    bool onKeyUp(const CEGUI::EventArgs& args) override;
    bool keyPressed(Keyboard::Key key, bool alt, bool control, bool shift, bool system) override;
    bool keyReleased(Keyboard::Key key, bool alt, bool control, bool shift, bool system) override;
    bool textEntered(unsigned codePoint) override;
    void gamepadChanged(unsigned id) override;
    bool onCountdown(int remaining) override;
    void onGameStarted(int seed) override;

    // For the tests and the benchmark: the race as it stands.
    Game* getGame() const { return game; }
    const std::vector<GameViewport*>& getViewports() const { return viewports; }
    bool isRaceStarted() const { return raceStarted; }
    bool isAllFinished() const { return allFinished; }
    unsigned getSeed() const { return seed; }
    unsigned getPlayerCount() const { return playerCount; }
    size_t getScoreRowCount() const { return scoreRows.size(); }
    // The file of the last screenshot taken, or empty when it failed.
    const std::string& getLastScreenshot() const { return lastScreenshot; }
    void takeScreenshot();

    // At most this many score rows fit into the table's body.
    static size_t scoreRowCapacity();

private:
    void setupRace(int loadingSteps);
    void setupShadows();
    void loadingStep();
    void startRace();
    void destroyViewports();
    void createScoreRows();
    void updateScores();
    void showScores(bool show);
    bool handlePauseAndScores(bool togglePause, bool hideScores);
    bool onResumeClicked(const CEGUI::EventArgs& args);
    bool onSettingsClicked(const CEGUI::EventArgs& args);
    bool onQuitClicked(const CEGUI::EventArgs& args);
    void restartOnRandomSeed();
    void setCountdownText(const std::string& text);
    void resumeRace();

    // The split-screen layout.
    void createSingleViewport();
    void createSplitViewports(unsigned count);
    void attachSplitViewports();
    void restoreSingleViewport();
    // One whole-window viewport for the race screen's camera, the new main viewport.
    void useWholeWindowViewport();

    Game* game = nullptr;
    NetworkHandler* networkHandler = nullptr;
    DebugDrawer* debugDrawer = nullptr;
    // Widgets of "Game.layout" (owned by the layout); the head-up displays
    // inside the three containers are looked up by each player's HUD.
    CEGUI::Window* menu;
    CEGUI::Window* resumeButton;
    CEGUI::Window* settingsButton;
    CEGUI::Window* quitButton;
    CEGUI::Window* scores;
    CEGUI::Window* scoreEntryTemplate;
    CEGUI::Window* scoreBody;
    std::vector<CEGUI::Window*> scoreRows;
    CEGUI::Window* loadingScreen;
    CEGUI::ProgressBar* progressBar;
    CEGUI::Window* wholeScreen;
    CEGUI::Window* demiScreen;
    CEGUI::Window* quarterScreen;
    CEGUI::Window* hud4;
    CEGUI::Window* placeholderLogo;
    CEGUI::Window* countdownLabel;
    std::vector<GameViewport*> viewports;
    bool returningFromSettings = false;
    float scoreTimer = 0.0f;
    float restartTimer = 0.0f;
    bool allFinished = false;
    unsigned playerCount = 1;
    bool raceStarted = false;
    unsigned seed = 0;
    bool loadingDone = true;
    bool skipLoadingStep = true;
    bool skyboxReady = true;
    Skybox skybox;
    std::vector<std::string> playerNames;
    FilterLogics filterLogics;
    std::string lastScreenshot;
    bool screenshotRequested = false;
};

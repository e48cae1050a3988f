/*
 * Takes a race from loading to its end. Entering builds a Game, local or on a handed-over
 * connection, and setupRace resets the widgets and the progress bar; each frame then does one
 * loading step until the game is ready and startRace creates the viewports. From there the frame
 * callback updates game, viewports and scores. A new seed, from the server or the local restart
 * timer, replaces the game through onGameStarted. Game, debug drawer and network handler are owned
 * through raw pointers, and a visit to the settings leaves them in place.
 */
#include "GameScreen.h"

#include <cstdlib>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "CEGUIText.h"
#include "Debug/DebugDrawer.h"
#include "GameViewport.h"
#include "Logger/Logger.h"
#include "RankingText.h"
#include "RemoteText.h"
#include "Runtime/NetworkHandler.h"
#include "Scene/Game.h"
#include "Shell/Application.h"
#include "Shell/BackgroundMusic.h"

namespace
{
const char* const raceMusic = "resources/sound/game_theme.wav";
const char* const menuMusic = "resources/sound/menu_theme.ogg";
// The picture a dead player's camera looks at, in no player's view.
const unsigned deadPictureFlags = 32;

void playMusic(BackgroundMusic* music, const char* path)
{
    // The old track stops first, so a file that fails to open leaves silence.
    music->stop();
    if (music->open(path))
        music->play();
}

// The ranking as this player saw it, to set beside the server's own line.
void logRanking(const Game& game)
{
    // Names may come from other hosts, so they are made displayable and shortened before they
    // reach the log.
    Logger::instance().info("Race over: {}", rankingText(game.getRanking(), [](const std::string& name) {
                                return displayableText(name, RemoteTextLimit::Name);
                            }));
}

void showMouseCursor(bool shown)
{
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    if (shown)
        cursor.show();
    else
        cursor.hide();
}
}  // namespace

// Containers are initialised before the widgets looked up in them, which depends on the order of
// the member declarations. CEGUI throws when the layout lacks a child.
GameScreen::GameScreen(StateManager* stateManager, Application* application)
    : AState(stateManager, application, "Game.layout"),
      menu(layout->getChild("Menu")),
      resumeButton(menu->getChild("Resume")),
      settingsButton(menu->getChild("Settings")),
      quitButton(menu->getChild("Quit")),
      scores(layout->getChild("Scores")),
      scoreEntryTemplate(scores->getChild("Entry")),
      scoreBody(scores->getChild("Body")),
      loadingScreen(layout->getChild("LoadingScreen")),
      progressBar(static_cast<CEGUI::ProgressBar*>(loadingScreen->getChild("Progress"))),
      wholeScreen(layout->getChild("WholeScreen")),
      demiScreen(layout->getChild("DemiScreen")),
      quarterScreen(layout->getChild("QuarterScreen")),
      hud4(quarterScreen->getChild("HUD4")),
      placeholderLogo(quarterScreen->getChild("PlaceholderLogo")),
      countdownLabel(layout->getChild("CountdownLabel"))
{
    layout->subscribeEvent(CEGUI::Window::EventKeyUp, CEGUI::Event::Subscriber(&GameScreen::onKeyUp, this));
    // The race has its own scene and camera; enter binds the main viewport to it.
    sceneManager = application->root->getSceneManager("GameSceneManager");
    // The scene manager and the camera must exist before this screen is constructed; Ogre throws
    // when a lookup by name fails.
    camera = sceneManager->getCamera("GameCamera");
    resumeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                 CEGUI::Event::Subscriber(&GameScreen::onResumeClicked, this));
    settingsButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&GameScreen::onSettingsClicked, this));
    quitButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&GameScreen::onQuitClicked, this));
    addFocusable(resumeButton);
    addFocusable(settingsButton);
    addFocusable(quitButton);
    filterLogics = registerFilterLogics();
}

GameScreen::~GameScreen()
{
    // A race left under the settings screen when the program ends.
    if (game != nullptr || !viewports.empty())
    {
        delete debugDrawer;
        // The game goes before the network handler it was built on.
        delete game;
        delete networkHandler;
        debugDrawer = nullptr;
        game = nullptr;
        networkHandler = nullptr;
        destroyViewports();
    }
}

void GameScreen::enter(StateParams& params)
{
    AState::enter(params);
    // The race survived exit, so the viewports are attached again and the parameters are not read.
    if (returningFromSettings)
    {
        attachSplitViewports();
        // Keys rebound there drive the race from the resume on, as the
        // screen's own keys (read again above) do.
        for (GameViewport* viewport : viewports)
            viewport->reloadKeyBindings();
        returningFromSettings = false;
        return;
    }
    // The seed is required for a new race, whereas the handler, player count and names are
    // optional.
    const unsigned newSeed = params.at("Seed")->get<unsigned>();
    playerNames.clear();
    auto handler = params.find("NetworkHandler");
    if (handler != params.end() && handler->second->isSet())
    {
        // The screen takes over the handler and deletes it in exit or the destructor. An online
        // race has one local player here.
        networkHandler = handler->second->get<NetworkHandler*>();
        game = new Game(networkHandler, this);
        playerCount = 1;
    }
    else
    {
        auto players = params.find("Players");
        auto names = params.find("Names");
        playerCount = players != params.end() ? players->second->get<unsigned>() : 1;
        if (names != params.end())
            playerNames = names->second->get<std::vector<std::string>>();
        game = new Game(this, playerCount);
    }
    // What the race needs has been copied out by now.
    AState::releaseParams(params);
    seed = newSeed;
    // The number of loading steps, which sets the scale of the progress bar.
    const int steps = static_cast<int>(game->start(seed, playerNames));
    Logger::instance().info("Race on seed {} with {} local player(s)", seed, playerCount);
    setupRace(steps);
}

// Prepares widgets, sky, shadows and score rows for a game that has already been started; used for
// the first race and for each restart.
void GameScreen::setupRace(int loadingSteps)
{
    skipLoadingStep = true;
    loadingDone = false;
    const std::string skyLevel = application->config.get("Graphics", "Skybox");
    skyboxReady = true;
    if (skyLevel == "Static")
    {
        skybox.setStatic();
    }
    else
    {
        // Any setting other than Static, Detailed or Simple gives level 0, which still goes
        // through the stepwise preparation.
        const int level = skyLevel == "Detailed" ? 2 : skyLevel == "Simple" ? 1 : 0;
        skyboxReady = false;
        loadingSteps += skybox.prepareSteps(seed, level);
    }
    for (CEGUI::Window* window :
         {wholeScreen, demiScreen, quarterScreen, placeholderLogo, hud4, menu, scores, countdownLabel})
        window->hide();
    loadingScreen->show();
    allFinished = false;
    scoreTimer = restartTimer = 0.0f;
    debugDrawer = new DebugDrawer(sceneManager, 0.5f);
    for (CEGUI::Window* row : scoreRows)
    {
        // Rows of the previous race are detached and destroyed before createScoreRows makes new
        // ones.
        scoreBody->removeChild(row);
        CEGUI::WindowManager::getSingleton().destroyWindow(row);
    }
    scoreRows.clear();
    progressBar->setProgress(0.0f);
    // With 20 game steps and 5 sky steps each step fills 1/25 of the bar; the lower bound of 1
    // avoids dividing by zero.
    progressBar->setStepSize(1.0f / static_cast<float>(std::max(1, loadingSteps)));
    setupShadows();
    sceneManager->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f, 1.0f));
    createScoreRows();
    showMouseCursor(false);
    // Placed at the origin, where GameCamera points a dead player's view, with the one bit that
    // DeadViewMask shows.
    game->addBillboard(glm::vec3(0.0f), "TVStatic", deadPictureFlags);
    // The label is still hidden; startRace shows it with this text.
    setCountdownText("START YOUR ENGINES");
}

void GameScreen::setupShadows()
{
    const std::string quality = application->config.get("Graphics", "ShadowsQuality");
    if (quality == "None")
    {
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        return;
    }
    // The texture side is 1024 times the factor: 8192 for Ultra, 4096 for High, 2048 for Medium
    // and 1024 for other values.
    const unsigned factor = quality == "Ultra" ? 8 : quality == "High" ? 4 : quality == "Medium" ? 2 : 1;
    sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    sceneManager->setShadowColour(Ogre::ColourValue(0.4f, 0.4f, 0.4f, 1.0f));
    sceneManager->setShadowTextureSettings(static_cast<unsigned short>(1024 * factor), 1);
}

bool GameScreen::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (!AState::frameRenderingQueued(event))
        return false;
    // Lobby events can reach onGameStarted, which replaces the game and the viewports, so they run
    // before this frame uses either.
    if (networkHandler != nullptr)
        networkHandler->dispatchLobbyEvents(*this);
    loadingStep();
    if (!raceStarted && game->isReady())
        startRace();
    const float dt = event.timeSinceLastFrame;
    // While the game reports false, viewports, scores and the restart timer stand still; returning
    // true keeps Ogre rendering.
    if (!game->update(dt))
        return true;
    // Without viewports, as during loading, nobody counts as done; otherwise every viewport must
    // have ended.
    bool done = !viewports.empty();
    for (GameViewport* viewport : viewports)
    {
        viewport->update(dt);
        done = viewport->hasEnded() && done;
    }
    if (done && !allFinished)
        Logger::instance().info("Every local player is done");
    allFinished = done;
    scoreTimer += dt;
    if (scoreTimer >= ScorePeriod)
    {
        updateScores();
        scoreTimer = 0.0f;
    }
    if (allFinished)
        scores->show();
    // Raised every frame so that the score table does not cover it.
    menu->moveToFront();
    debugDrawer->build();
    if (allFinished && networkHandler == nullptr)
    {
        // Runs in local races only; an online one waits for the server's next start. The restart
        // comes last because it deletes the objects used above.
        restartTimer += dt;
        if (restartTimer >= RestartDelay)
            restartOnRandomSeed();
    }
    return true;
}

// Does one unit of work per call so the progress bar can be redrawn in between. The sky's steps
// come first, then the game's commands until processCommand returns false.
void GameScreen::loadingStep()
{
    // The first frame after setupRace only shows the loading screen.
    if (raceStarted || loadingDone || skipLoadingStep)
    {
        skipLoadingStep = false;
        return;
    }
    if (!skyboxReady)
    {
        if (!skybox.step())
            skyboxReady = true;
        // The step that reports the sky finished advances the bar too.
        progressBar->step();
    }
    else if (game->processCommand())
    {
        progressBar->step();
    }
    else
    {
        loadingDone = true;
    }
}

bool GameScreen::frameEnded(const Ogre::FrameEvent& event)
{
    (void)event;
    // Taken once the frame is drawn, so the capture holds what the player sees.
    if (screenshotRequested)
    {
        screenshotRequested = false;
        takeScreenshot();
    }
    // Emptied after drawing, ready for the next frame's shapes; before the race starts they are
    // kept.
    if (raceStarted && debugDrawer != nullptr)
        debugDrawer->clear();
    return true;
}

// Called once loading has made the game ready: applies the prepared sky, gives a lone player the
// whole window or splits it, and swaps the loading screen for the countdown.
void GameScreen::startRace()
{
    skybox.applyTo(*sceneManager);
    countdownLabel->show();
    if (playerCount == 1)
        createSingleViewport();
    else
        createSplitViewports(playerCount);
    loadingScreen->hide();
    playMusic(application->music, raceMusic);
    raceStarted = true;
    Logger::instance().info("Race started on seed {}", seed);
}

void GameScreen::restartOnRandomSeed()
{
    // std::rand is never negative, so the conversion to unsigned keeps the value.
    onGameStarted(std::rand());
}

// Tears the current race down and loads another with the same players, names and connection.
void GameScreen::onGameStarted(int newSeed)
{
    // Logged before the game is deleted, and only if the race had got past loading.
    if (game != nullptr && raceStarted)
        logRanking(*game);
    seed = static_cast<unsigned>(newSeed);
    delete debugDrawer;
    delete game;
    debugDrawer = nullptr;
    game = nullptr;
    destroyViewports();
    if (networkHandler != nullptr)
    {
        // The old controller stops listening before the simulation is
        // replaced: the replacement keeps the old one's listeners.
        networkHandler->resetGameLogic();
        game = new Game(networkHandler, this);
    }
    else
    {
        game = new Game(this, playerCount);
    }
    const int steps = static_cast<int>(game->start(seed, playerNames));
    Logger::instance().info("Race restarts on seed {}", seed);
    setupRace(steps);
}

void GameScreen::exit()
{
    AState::exit();
    // The settings screen is only a detour: the race, its music and its viewports stay for the
    // return.
    if (returningFromSettings)
        return;
    skybox.finish();
    playMusic(application->music, menuMusic);
    delete debugDrawer;
    delete game;
    debugDrawer = nullptr;
    game = nullptr;
    // Deleted after the game that was using it; null afterwards, so the next local race is not
    // taken for an online one.
    if (networkHandler != nullptr)
    {
        delete networkHandler;
        networkHandler = nullptr;
    }
    destroyViewports();
    // Undoes the hiding done in setupRace.
    showMouseCursor(true);
}

// Shows 3, 2, 1, then "GO !" at 0, which stays through -1; at -2 the label is hidden and the
// result is false, where other values give true.
bool GameScreen::onCountdown(int remaining)
{
    if (remaining >= 1)
        setCountdownText(std::to_string(remaining));
    else if (remaining == 0)
        setCountdownText("GO !");
    else if (remaining == -2)
    {
        countdownLabel->hide();
        return false;
    }
    return true;
}

void GameScreen::setCountdownText(const std::string& text)
{
    // The widget is touched only when the text changes, while the log gets a line on every call.
    setWidgetText(countdownLabel, text);
    Logger::instance().info("Countdown: {}", text);
}

// The race screen's keys, pad, pause menu and screenshots.
#include "GameScreen.h"

#include <cstdlib>
#include <filesystem>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "Debug/DebugDrawer.h"
#include "Logger/Logger.h"
#include "PngFile.h"
#include "Scene/Game.h"
#include "Shell/Application.h"
#include "Shell/GamepadManager.h"
#include "Shell/IGamepad.h"
#include "Utils.h"

void GameScreen::back()
{
    // Leaving is for the loading screen; a running race is left through "Quit".
    if (!raceStarted)
        AState::back();
}

// While a race runs with the menu closed, returning false tells CEGUI the key was not used by the
// GUI. Before the start, or with the menu open, AState handles it.
bool GameScreen::onKeyUp(const CEGUI::EventArgs& args)
{
    if (!raceStarted || menu->isVisible())
        return AState::onKeyUp(args);
    return false;
}

bool GameScreen::keyPressed(Keyboard::Key key, bool alt, bool control, bool shift, bool system)
{
    if (!raceStarted || menu->isVisible())
        return AState::keyPressed(key, alt, control, shift, system);
    // Any key but the scores key passes false, which showScores ignores, so pressing another key
    // while the table is held open leaves it up. Hiding belongs to keyReleased.
    showScores(key == keyBindings["Scores"]);
    if (key == Keyboard::I)
        debugDrawer->toggle();
    else if (key == Keyboard::P)
        screenshotRequested = true;
    else if (key == Keyboard::O && networkHandler == nullptr)
        restartOnRandomSeed();  // online the server chooses the track
    return true;
}

// A visible menu sends the key to AState, so the toggle below always starts from a closed menu:
// from here Cancel can open it but not close it. After allFinished, releasing the scores key no
// longer hides the table.
bool GameScreen::keyReleased(Keyboard::Key key, bool alt, bool control, bool shift, bool system)
{
    if (!raceStarted || menu->isVisible())
        return AState::keyReleased(key, alt, control, shift, system);
    // Once every local player is done, any key opens the menu.
    handlePauseAndScores(key == keyBindings["Cancel"] || allFinished, key == keyBindings["Scores"] && !allFinished);
    return true;
}

bool GameScreen::textEntered(unsigned codePoint)
{
    (void)codePoint;
    return true;
}

// Pad 0 alone drives the pause menu and the table; changes of other pads stop here and do not
// reach AState either. Pause toggles the menu during a race, while cancel counts as a toggle just
// when the menu is open, so it can close it but not open it.
void GameScreen::gamepadChanged(unsigned id)
{
    if (id != 0)
        return;
    IGamepad* pad = application->gamepadManager->get(0);
    bool togglePause = pad != nullptr && pad->isPauseTriggered() && raceStarted;
    const bool scoresHeld = pad != nullptr && pad->isShowingScores();
    if (pad != nullptr && pad->isCancelPressed() && menu->isVisible())
        togglePause = true;
    showScores(scoresHeld);
    // The scores button works by being held: down shows the table, up hides it, and a missing pad
    // counts as up. Once allFinished is set, the pad changes neither menu nor table visibility
    // through this call.
    if (!allFinished)
        handlePauseAndScores(togglePause, !scoresHeld);
    AState::gamepadChanged(id);
}

void GameScreen::showScores(bool show)
{
    if (show && raceStarted)
        scores->show();
}

// Flips the menu when togglePause is set and a race has started, then hides the table if asked.
// With allFinished set and the menu already open, visible is false || true, so it stays open and
// nothing is logged.
bool GameScreen::handlePauseAndScores(bool togglePause, bool hideScores)
{
    if (togglePause && raceStarted)
    {
        // Once every local player is done the menu stays.
        const bool visible = !menu->isVisible() || allFinished;
        if (visible != menu->isVisible())
            Logger::instance().info(visible ? "Pause menu opened" : "Pause menu closed");
        menu->setVisible(visible);
        if (visible)
        {
            menu->activate();
            CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().show();
            focusFirst();
        }
        // Online the race goes on behind the menu. resumeRace tests the same two conditions before
        // it unpauses, so the pair must change together or a race could stay paused.
        if (networkHandler == nullptr && !allFinished)
            game->setPaused(visible);
    }
    if (hideScores)
        scores->hide();
    return hideScores;
}

void GameScreen::resumeRace()
{
    if (menu->isVisible())
        Logger::instance().info("Pause menu closed");
    menu->hide();
    CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().hide();
    if (networkHandler == nullptr && !allFinished && game != nullptr)
        game->setPaused(false);
}

bool GameScreen::onResumeClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    resumeRace();
    return true;
}

bool GameScreen::onSettingsClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    returningFromSettings = true;
    // The settings screen draws into the main viewport.
    restoreSingleViewport();
    StateParams params;
    params["DisableVideo"] = new StateParam();
    params["DisableVideo"]->set<bool>(true);
    pushState("SettingsMenuScreen", params);
    return true;
}

// Resuming first hides the menu and cursor and lifts an offline pause, so the state is not popped
// with the game still paused.
bool GameScreen::onQuitClicked(const CEGUI::EventArgs& args)
{
    (void)args;
    resumeRace();
    popState();
    return true;
}

// lastScreenshot ends up holding a name just when a complete file was written; each failure path
// leaves it empty.
void GameScreen::takeScreenshot()
{
    // A capture that cannot be written costs the player the picture, not the race.
    lastScreenshot.clear();
    try
    {
        // The error_code overloads report failure without throwing. A folder that could not be
        // created shows up in the write that follows.
        std::error_code error;
        std::filesystem::create_directories(userDataPath("Screens", "Korvane"), error);
        const std::string file = application->root->getRenderTarget("Korvane")->writeContentsToTimestampedFile(
            userDataPath("Screens/KVC_Screenshot", "Korvane"), ".png");
        // The engine does not report a write that stopped short (a full
        // disk): only the file's end shows it.
        if (!isCompletePngFile(file))
        {
            std::filesystem::remove(file, error);
            Logger::instance().error("Screenshot not written: {} is incomplete (is the disk full?)", file);
            return;
        }
        lastScreenshot = file;
        Logger::instance().info("Screenshot written to {}", lastScreenshot);
    }
    catch (const std::exception& e)
    {
        // The exception may come after the name was stored, so it is cleared again.
        lastScreenshot.clear();
        Logger::instance().error("Screenshot not written: {}", e.what());
    }
}

// The race screen's own rules in the real client under Xvfb: what a race
// leaves behind, the visit to the settings, the restart key, screenshots
// that cannot be written and the score table.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include "IGameLogic.h"
#include "IPlayerManager.h"
#include "RaceClient.h"
#include "Scene/FilterLogics.h"
#include "Scene/Game.h"
#include "Scene/GaussianBlurLogic.h"
#include "Screens/CEGUIText.h"
#include "Screens/GameScreen.h"
#include "Screens/GameViewport.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"
#include "Utils.h"

using namespace std::chrono_literals;

namespace
{
// Enters the race screen and returns once the race has started, which may take up to 60 seconds;
// the tests rely on this to look at viewports and scores straight away. The default seed of 42 is
// the value they later compare getSeed with.
void startRace(RaceClient& client, unsigned players, int seed = 42)
{
    StateParams params;
    params["Seed"] = new StateParam();
    params["Seed"]->set<int>(seed);
    params["Players"] = new StateParam();
    params["Players"]->set<unsigned>(players);
    client.screens().changeState(&client.race(), params);
    ASSERT_TRUE(client.pumpUntil([&] { return client.race().isRaceStarted(); }, 60s));
}

// Leaves by changing to the main menu, with no parameters, and pumps once before the caller looks
// at what the race left behind.
void leaveRace(RaceClient& client)
{
    StateParams none;
    client.screens().changeState(client.screens().getState("MainMenuScreen"), none);
    client.pump();
}

CEGUI::Window* raceWidget(RaceClient& client, const std::string& path)
{
    return client.race().getLayout()->getChild(path);
}

// Counts what is attached to the window itself, so a view left over from a race shows up here even
// if no screen refers to it any more.
unsigned viewportCount(RaceClient& client)
{
    return client.application().root->getRenderTarget("Korvane")->getNumViewports();
}

// The frames' time steps, as the race screen counts them.
struct FrameTime : Ogre::FrameListener
{
    bool frameStarted(const Ogre::FrameEvent& event) override
    {
        seconds += event.timeSinceLastFrame;
        // Returning false would tell Ogre to stop rendering.
        return true;
    }
    float seconds = 0.0f;
};

std::string logText()
{
    // A log that does not exist yet reads as an empty text, which gives a length of 0 to start
    // from.
    std::ifstream file(userDataPath("client", "Korvane") + ".log");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the log got after it held `before` characters (the tests of a
// program share its file; a rotated file is new throughout).
std::string logSince(size_t before)
{
    const std::string text = logText();
    // With 500 characters before and 620 now, the last 120 are returned. With only 80 now, the
    // file was replaced in between, so all 80 are new. An unchanged log gives an empty text.
    return text.size() >= before ? text.substr(before) : text;
}

// The engine names a capture after the local time to the second and a
// three-digit count of milliseconds. A link for every such name of the
// next seconds leads the capture taken meanwhile onto a full disk.
std::vector<std::string> linkNamesToAFullDisk(const std::string& prefix, int seconds)
{
    std::vector<std::string> links;
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < seconds; ++s)
    {
        // Each second is converted on its own, so a run that crosses a minute, an hour or midnight
        // still gets the right names.
        const std::time_t at = now + s;
        std::tm local{};
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
        for (int ms = 0; ms < 1000; ++ms)
        {
            // Three digits and the terminating zero; ms stays at or below 999, so nothing is cut
            // off.
            char count[4];
            std::snprintf(count, sizeof count, "%03d", ms);
            const std::string link = prefix + stamp + count + ".png";
            std::error_code error;
            // The error code keeps a failed link from throwing. The name is listed all the same,
            // so the caller's clean-up covers it. Five seconds make 5000 names.
            std::filesystem::create_symlink("/dev/full", link, error);
            links.push_back(link);
        }
    }
    return links;
}
}  // namespace

TEST(RaceScreen, EffectsAndViewportsGoWithTheirRaces)
{
    RaceClient client;
    GaussianBlurLogic* blur = registerFilterLogics().blur;
    // Going up to four views and back to one makes leftovers visible: a viewport or blur that
    // survived the race of four would spoil the counts of the last round.
    for (unsigned players : {1u, 4u, 1u})
    {
        startRace(client, players);
        EXPECT_EQ(viewportCount(client), players);
        EXPECT_EQ(blur->instanceCount(), players) << "one finish blur per view";
        leaveRace(client);
        EXPECT_EQ(blur->instanceCount(), 0u) << "after a race of " << players;
        // Asserted, since the checks below only make sense for the one remaining view.
        ASSERT_EQ(viewportCount(client), 1u) << "the menus draw into one whole-window view";
        Ogre::Viewport* menu = client.application().menuViewport;
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(Ogre::CompositorManager::getSingleton().hasCompositorChain(menu));
        // All 32 bits set means that no object is filtered out of the menu's view, as a mask left
        // over from a race could do.
        EXPECT_EQ(menu->getVisibilityMask(), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(menu->getWidth(), 1.0f);
    }
}

TEST(RaceScreen, TheSettingsScreenAndBackKeepTheRaceAndItsSplitViews)
{
    RaceClient client;
    startRace(client, 2);
    GameScreen& race = client.race();
    ASSERT_TRUE(client.focusWindow());
    ASSERT_TRUE(client.key("Escape"));
    CEGUI::Window* settings = raceWidget(client, "Menu/Settings");
    ASSERT_TRUE(client.pumpUntil([&] { return settings->isVisible(); }, 5s));
    // The button is clicked only after the wait above has seen it visible, since the race menu
    // does not appear at once after the key.
    ASSERT_TRUE(client.click(settings));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("SettingsMenuScreen"); }, 5s));
    EXPECT_EQ(viewportCount(client), 1u) << "the settings screen draws into one view";
    // The settings were entered on top of the race, so popping them returns to the same race; a
    // change of state would start from new parameters.
    client.screens().popState();
    client.pump();
    ASSERT_TRUE(client.isCurrent("GameScreen"));
    EXPECT_TRUE(race.isRaceStarted());
    EXPECT_EQ(race.getSeed(), 42u);
    // Asserted before the second view is indexed below.
    ASSERT_EQ(viewportCount(client), 2u);
    ASSERT_EQ(race.getViewports().size(), 2u);
    // Two views lie one above the other, so the second begins halfway down the window.
    EXPECT_FLOAT_EQ(race.getViewports()[1]->getViewport()->getTop(), 0.5f);
    // If the views from before the visit had kept their effects, the count would be 4.
    EXPECT_EQ(registerFilterLogics().blur->instanceCount(), 2u) << "the old views' effects went with them";
}

TEST(RaceScreen, TheRestartKeyStartsALocalRaceAgainOnAnotherSeed)
{
    RaceClient client;
    startRace(client, 1);
    ASSERT_TRUE(client.focusWindow());
    ASSERT_TRUE(client.key("o"));
    // The drop of the flag has to be seen first; otherwise the last wait would be satisfied by the
    // race that was already running.
    ASSERT_TRUE(client.pumpUntil([&] { return !client.race().isRaceStarted(); }, 5s));
    EXPECT_NE(client.race().getSeed(), 42u);
    EXPECT_TRUE(client.pumpUntil([&] { return client.race().isRaceStarted(); }, 60s));
}

TEST(RaceScreen, AScreenshotThatCannotBeWrittenLeavesTheRaceRunning)
{
    RaceClient client;
    startRace(client, 1);
    const std::string folder = userDataPath("Screens", "Korvane");
    std::filesystem::remove_all(folder);
    // A plain file under the folder's name makes creating the folder fail whatever rights the user
    // has, which removing permissions would not do for root.
    std::ofstream(folder) << "a file where the folder should be";
    // Taken just before the screenshot, so that a message from an earlier test in the same log
    // cannot satisfy the search.
    const size_t before = logText().size();
    client.race().takeScreenshot();
    EXPECT_TRUE(client.race().getLastScreenshot().empty());
    EXPECT_NE(logSince(before).find("Screenshot not written: "), std::string::npos);
    // Lets further frames run, since a failure could also stop the race after the call has
    // returned.
    client.pumpFor(300ms);
    EXPECT_TRUE(client.race().isRaceStarted());
    std::filesystem::remove(folder);
    client.race().takeScreenshot();
    EXPECT_FALSE(client.race().getLastScreenshot().empty()) << "the folder is made again";
}

TEST(RaceScreen, AScreenshotCutShortByAFullDiskIsNotReportedAsWritten)
{
    RaceClient client;
    startRace(client, 1);
    const std::string folder = userDataPath("Screens", "Korvane");
    std::filesystem::create_directories(folder);
    const std::string prefix = userDataPath("Screens/KVC_Screenshot", "Korvane");
    // Taken again when a stalled machine took it after the links' seconds.
    bool ontoTheFullDisk = false;
    for (int attempt = 0; attempt < 5 && !ontoTheFullDisk; ++attempt)
    {
        const std::vector<std::string> links = linkNamesToAFullDisk(prefix, 5);
        const size_t before = logText().size();
        client.race().takeScreenshot();
        const std::string log = logSince(before);
        const std::string& taken = client.race().getLastScreenshot();
        std::error_code error;
        // An empty name means the capture was refused, and a link means it went to the full disk
        // but was reported as written; both prove that a prepared name was hit. A regular file
        // means that it missed them, and the loop tries again.
        ontoTheFullDisk = taken.empty() || std::filesystem::is_symlink(taken, error);
        if (ontoTheFullDisk)
        {
            EXPECT_TRUE(taken.empty()) << "reported as written:\n" << log;
            EXPECT_NE(log.find("Screenshot not written: "), std::string::npos) << log;
            EXPECT_NE(log.find("is incomplete"), std::string::npos) << log;
        }
        else
        {
            // The good picture of a missed attempt has to go, or the check for leftover pictures
            // below would count it.
            std::filesystem::remove(taken, error);
        }
        // Removing a link leaves its target alone. The links must be gone before the folder is
        // checked for pictures and before the last capture, which needs a name with room behind
        // it.
        for (const std::string& link : links)
            std::filesystem::remove(link, error);
    }
    ASSERT_TRUE(ontoTheFullDisk) << "no capture was taken within the links' seconds";
    EXPECT_TRUE(client.race().isRaceStarted());
    EXPECT_TRUE(client.screenshots().empty()) << "no partial picture is left behind";
    client.race().takeScreenshot();
    EXPECT_FALSE(client.race().getLastScreenshot().empty()) << "with room again, the next one is written";
}

TEST(RaceScreen, TheScoreTableShowsItsRowsAndReadsNoFurtherThanTheRanking)
{
    // Sixteen rows take 0.80 and their fifteen gaps 0.15, together 0.95. A seventeenth would bring
    // the sum to 1.01, more than the whole height.
    EXPECT_EQ(GameScreen::scoreRowCapacity(), 16u) << "rows of 0.05 with 0.01 between fill 0.96";
    RaceClient client;
    startRace(client, 2);
    // Asserted because the lines below fetch rows 0 and 1 by name.
    ASSERT_EQ(client.race().getScoreRowCount(), 2u);
    CEGUI::Window* body = raceWidget(client, "Scores/Body");
    CEGUI::Window* scores = raceWidget(client, "Scores");
    // The last row's name is waited for, so both rows have been made and the table has been filled
    // before the positions are compared.
    ASSERT_TRUE(client.pumpUntil(
        [&] { return !widgetText(body->getChild("ScoreEntry_1")->getChild("Login")).empty(); }, 5s));
    EXPECT_EQ(widgetText(body->getChild("ScoreEntry_0")->getChild("Position")), "1");
    EXPECT_EQ(widgetText(body->getChild("ScoreEntry_1")->getChild("Position")), "2");

    // Held Tab shows the table, its release hides it.
    ASSERT_TRUE(client.focusWindow());
    // Press and release are sent separately, so that the key stays down while the table is waited
    // for.
    ASSERT_TRUE(client.xdotool({"keydown", "Tab"}));
    EXPECT_TRUE(client.pumpUntil([&] { return scores->isVisible(); }, 5s));
    ASSERT_TRUE(client.xdotool({"keyup", "Tab"}));
    EXPECT_TRUE(client.pumpUntil([&] { return !scores->isVisible(); }, 5s));

    // More racers than rows (they joined after the table was made), over
    // frames that refresh the table twice.
    for (int i = 0; i < 3; ++i)
        client.race().getGame()->getGameLogic()->getPlayerManager()->addPlayer("Late " + std::to_string(i));
    FrameTime frames;
    Ogre::Root* root = client.application().root;
    root->addFrameListener(&frames);
    // Measured in frame time, the clock the refresh goes by, while the 20 seconds are real time.
    // This is an expectation and not an assertion, so that a timeout still reaches the removal
    // below.
    EXPECT_TRUE(client.pumpUntil([&] { return frames.seconds > 2.0f * GameScreen::ScorePeriod; }, 20s));
    // The listener lives on the stack, so Ogre must let go of it before the test returns.
    root->removeFrameListener(&frames);
    // Two starters and three late racers make five in the ranking, while the table keeps the two
    // rows it was made with.
    EXPECT_EQ(client.race().getGame()->getRanking().size(), 5u);
    EXPECT_EQ(client.race().getScoreRowCount(), 2u);
}

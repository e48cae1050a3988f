// A local race in the real `korvane` under Xvfb, keyboard only: what the
// player does goes through xdotool, what the game did is read from its log
// and its per-user folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClientProcess.h"
#include "../Online/KeyboardPlayer.h"
#include "PumpUntil.h"
#include "CountOf.h"

using namespace std::chrono_literals;

namespace
{
std::vector<std::string> screenshots(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("KVC_Screenshot", 0) == 0 && entry.path().extension() == ".png")
            files.push_back(name);
    }
    return files;
}

// The program runs on its own: the test only looks again now and then.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return pumpUntil([] { std::this_thread::sleep_for(50ms); }, condition, timeout);
}

// Where each line stands in the log, or npos.
std::vector<size_t> linesAt(const std::string& log, const std::vector<std::string>& lines)
{
    std::vector<size_t> at;
    size_t from = 0;
    for (const std::string& line : lines)
    {
        const size_t found = log.find(line + "\n", from);
        at.push_back(found);
        if (found != std::string::npos)
            from = found;
    }
    return at;
}
}  // namespace

TEST(LocalPlayProgram, SeedFortyTwoCountsDownPausesTakesAScreenshotAndRestartsOnTheKey)
{
    ClientProcess client;
    KeyboardPlayer player(client);
    client.start();
    ASSERT_TRUE(player.waitForMenu()) << client.output();

    // "Local race", then the seed box (focused) and Enter for "Play".
    ASSERT_TRUE(player.press("Down Return"));
    ASSERT_TRUE(player.type("42"));
    ASSERT_TRUE(player.press("Return"));
    ASSERT_TRUE(player.waitForLog("Race on seed 42 with 1 local player(s)")) << player.log();
    ASSERT_TRUE(player.waitForLog("Countdown: GO !", 90s)) << player.log();
    const std::vector<std::string> countdown = {"Countdown: START YOUR ENGINES", "Countdown: 3", "Countdown: 2",
                                                "Countdown: 1", "Countdown: GO !"};
    const std::vector<size_t> at = linesAt(player.log(), countdown);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NE(at[i], std::string::npos) << countdown[i] << " after the one before\n" << player.log();

    ASSERT_TRUE(player.press("p"));
    EXPECT_TRUE(waitFor([&] { return !screenshots(client.userFolder() + "/Screens").empty(); }, 10s)) << player.log();

    // Escape opens the menu over the paused race; Enter on "Resume" closes it.
    ASSERT_TRUE(player.press("Escape"));
    ASSERT_TRUE(player.waitForLog("Pause menu opened")) << player.log();
    ASSERT_TRUE(player.press("Return"));
    ASSERT_TRUE(player.waitForLog("Pause menu closed")) << player.log();

    // O: the same race screen loads a race on another seed.
    ASSERT_TRUE(player.press("o"));
    ASSERT_TRUE(player.waitForLog("Race restarts on seed")) << player.log();
    EXPECT_EQ(player.log().find("Race restarts on seed 42\n"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return countOf(player.log(), "Race started on seed") == 2; }, 90s)) << player.log();
}

// The real program, reached as a player reaches the settings: the main
// menu's "Settings" by keyboard, then the settings by keyboard alone, and
// korvane.cfg afterwards. Keys are typed on the desktop's keyboard
// (xdotool); the program is closed as a window manager closes it.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../Shell/DefaultSettingsFile.h"
#include "ChildProcess.h"
#include "ClientProcess.h"
#include "X11Probe.h"

using namespace std::chrono_literals;

namespace
{
class SettingsFromMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.start();
        ASSERT_TRUE(probe.ok());
        window = probe.waitForWindow("Korvane", 30s);
        ASSERT_NE(window, 0u) << client.output();
        ASSERT_TRUE(client.waitForFileText(settings(), "[Audio]", 30s)) << "the first start writes the defaults";
        // The menu is drawn: its screen is up and takes keys.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        X11Probe::Capture capture;
        while (!(probe.capture(window, capture) && capture.distinctColours() > 16))
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the menu never showed";
            std::this_thread::sleep_for(50ms);
        }
    }

    // Keys typed into the window after giving it the focus.
    void type(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args{"xdotool", "windowfocus", "--sync", std::to_string(window),
                                      "key", "--delay", "60"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_TRUE(runProgram(args, 30s));
    }

    std::string settings() const { return client.userFolder() + "/korvane.cfg"; }

    // The program ends as a player closes it, cleanly.
    void close()
    {
        ASSERT_TRUE(probe.requestClose(window));
        const std::optional<int> code = client.waitForExit(30s);
        ASSERT_TRUE(code.has_value()) << client.output();
        EXPECT_EQ(*code, 0) << client.output();
    }

    ClientProcess client;
    X11Probe probe;
    unsigned long window = 0;
};

// The main menu's focus starts on "Online": past "Local" to "Settings".
const std::vector<std::string> openSettings = {"Down", "Down", "Return"};
// On the settings' first entry the audio tab's button has the focus: the
// audio tab, then past the other tabs, "Back" and "Mute" to the music volume,
// one step down.
const std::vector<std::string> lowerTheMusic = {"Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Left"};
}  // namespace

TEST_F(SettingsFromMenu, TheMusicVolumeAppliedIsTheOneLineThatChanges)
{
    type(openSettings);
    type(lowerTheMusic);
    type({"Up", "Up", "Up", "Up", "Return"});  // the master volume, "Mute", "Back", "Apply"
    std::string expected = defaultSettingsFile();
    expected.replace(expected.find("MusicVolume=100"), 15, "MusicVolume=90");
    EXPECT_TRUE(client.waitForFileText(settings(), "MusicVolume=90", 20s)) << readWholeFile(settings());
    EXPECT_EQ(readWholeFile(settings()), expected);
    close();
    EXPECT_EQ(readWholeFile(settings()), expected) << "and it stays so";
}

TEST_F(SettingsFromMenu, AChangeLeftWithoutSavingNeverReachesTheFile)
{
    type(openSettings);
    type(lowerTheMusic);
    // Cancel asks; "Continue without saving" has the focus and returns to the
    // main menu, where Cancel ends the program.
    type({"Escape", "Return", "Escape"});
    const std::optional<int> code = client.waitForExit(30s);
    ASSERT_TRUE(code.has_value()) << client.output();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(readWholeFile(settings()), defaultSettingsFile());
}

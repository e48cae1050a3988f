// The real program started as a player starts it, under Xvfb.
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ClientProcess.h"
#include "DefaultSettingsFile.h"
#include "Utils.h"
#include "X11Probe.h"

using namespace std::chrono_literals;

namespace
{
// Waits for the window and for the first frames to be on screen.
unsigned long waitForMenu(X11Probe& probe)
{
    // A result of 0 means no window appeared in time. It is passed on, and each caller asserts on
    // it.
    unsigned long window = probe.waitForWindow("Korvane", 30s);
    if (window == 0)
        return 0;
    // The first frames of the menu are on screen.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    // Running out of time here is no failure: the window is returned even if the picture never
    // came. A test that depends on the picture has to check it itself. The two waits add up, so a
    // call can take about a minute.
    while (std::chrono::steady_clock::now() < deadline)
    {
        X11Probe::Capture capture;
        // A window that is blank or merely cleared shows very few colours, so more than 16 tells a
        // drawn menu from an empty one.
        if (probe.capture(window, capture) && capture.distinctColours() > 16)
            break;
        std::this_thread::sleep_for(50ms);
    }
    return window;
}

// Gives the place of the first match. A missing line fails the test but does not stop it; npos is
// then returned, the largest size_t, so the checks that expect it to come before something fail
// too.
size_t positionOf(const std::string& text, const std::string& line)
{
    size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << "missing: " << line;
    return at;
}
}  // namespace

TEST(ClientStart, FirstStartOpensTheMenuWritesItsFilesAndClosesCleanly)
{
    ClientProcess client;
    client.start();  // from the temporary folder, not the program's own
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    unsigned long window = waitForMenu(probe);
    ASSERT_NE(window, 0u) << client.output();

    int width = 0, height = 0;
    ASSERT_TRUE(probe.size(window, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // The whole file is compared, since a first start has no settings to keep and must write
    // exactly the defaults.
    EXPECT_EQ(readWholeFile(client.userFolder() + "/korvane.cfg"), defaultSettingsFile());
    for (const char* log : {"client.log", "Ogre.log", "CEGUI.log"})
        EXPECT_TRUE(fileExists(client.userFolder() + "/" + log)) << log;
    EXPECT_TRUE(fileExists(client.userFolder() + "/Screens")) << "the screenshot folder is made at start";

    X11Probe::Capture menu;
    // Captured anew, because waitForMenu also returns a window whose picture never reached 16
    // colours.
    ASSERT_TRUE(probe.capture(window, menu));
    EXPECT_GT(menu.distinctColours(), 16u) << "the menu is drawn";

    ASSERT_TRUE(probe.requestClose(window));
    // An empty optional means the program was still running after 30 seconds, so it is asserted
    // before the code is read.
    std::optional<int> code = client.waitForExit(30s);
    ASSERT_TRUE(code.has_value()) << client.output();
    EXPECT_EQ(*code, 0) << client.output();
    std::string log = readWholeFile(client.userFolder() + "/client.log");
    // The log is read once, after the exit, and the four positions are compared. A smaller
    // position means the line stands earlier in the file, which shows the order of the shutdown.
    size_t devices = positionOf(log, "Releasing the gamepads, the music, the mouse and the keyboard");
    size_t window_ = positionOf(log, "Closing the window");
    size_t engine = positionOf(log, "Shutting the engine down");
    size_t closed = positionOf(log, "Korvane closed");
    EXPECT_LT(devices, window_);
    EXPECT_LT(window_, engine);
    EXPECT_LT(engine, closed);
}

TEST(ClientStart, TheMouseCursorFollowsThePointer)
{
    ClientProcess client;
    client.start();
    X11Probe probe;
    unsigned long window = waitForMenu(probe);
    ASSERT_NE(window, 0u) << client.output();

    // Two captures with the pointer in two places: the pixels under the
    // pointer change with it.
    X11Probe::Capture first, second;
    ASSERT_TRUE(probe.movePointer(window, 100, 500));
    // The pause gives the program time to draw frames with the cursor at its new place; a capture
    // taken at once could still show the old one.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(probe.capture(window, first));
    ASSERT_TRUE(probe.movePointer(window, 700, 500));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(probe.capture(window, second));
    int changedNearFirst = 0;
    // The block is 8 by 16 pixels, right of and below the first pointer position, 128 in all. The
    // second position is 600 pixels away, so the cursor covers this block in the first capture
    // only. More than 10 pixels must differ.
    for (int y = 500; y < 516; ++y)
        for (int x = 100; x < 108; ++x)
            changedNearFirst += first.at(x, y) != second.at(x, y);
    EXPECT_GT(changedNearFirst, 10) << "the cursor left its first place";
    client.stop();
}

TEST(ClientStart, TheVideoModeOfTheSettingsSizesTheWindow)
{
    struct Case
    {
        const char* mode;
        int width;
        int height;
        bool logged;  // an error line names the unusable value
    };
    // No size, or one beyond what a GL driver draws (16384): the default 800x600.
    const Case cases[] = {
        {"1024x768", 1024, 768, false},
        {"banana", 800, 600, true},
        {"24000x600", 800, 600, true},
    };
    for (const Case& c : cases)
    {
        ClientProcess client;
        std::string folder = client.userFolder();
        // The program has not run yet, so its folder must be made here before the settings can be
        // put in it.
        mkdir(folder.c_str(), 0755);
        {
            std::ofstream cfg(folder + "/korvane.cfg");
            // Only the tested key is written; a partial file leaves the other settings at their
            // defaults.
            cfg << "[OpenGL Rendering Subsystem]\nVideo Mode=" << c.mode << "\n";
        }
        client.start();
        X11Probe probe;
        // The size is all that matters here, so there is no wait for a drawn menu.
        unsigned long window = probe.waitForWindow("Korvane", 30s);
        ASSERT_NE(window, 0u) << c.mode << ": " << client.output();
        int width = 0, height = 0;
        ASSERT_TRUE(probe.size(window, width, height));
        EXPECT_EQ(width, c.width) << c.mode;
        EXPECT_EQ(height, c.height) << c.mode;
        std::string line = std::string("\"Video Mode\" '") + c.mode + "' is no window size, using 800x600";
        // The comparison works both ways: the line must be there for "banana" and "24000x600" and
        // must be absent for "1024x768".
        EXPECT_EQ(readWholeFile(folder + "/client.log").find(line) != std::string::npos, c.logged) << c.mode;
        // Windows are looked up by title, so this client has to be gone before the next round, or
        // its window could be taken for the new one.
        std::optional<int> code = client.stop();
        ASSERT_TRUE(code.has_value()) << c.mode;
    }
}

TEST(ClientStart, AnAntiAliasingLevelThatIsNoLevelOpensTheWindowWithoutIt)
{
    // In order: no leading number, a number with text after it, a negative one, one too large for
    // 32 bits, and an empty value.
    for (const char* level : {"x4", "4x", "-2", "99999999999", ""})
    {
        ClientProcess client;
        std::string folder = client.userFolder();
        mkdir(folder.c_str(), 0755);
        {
            std::ofstream cfg(folder + "/korvane.cfg");
            cfg << "[OpenGL Rendering Subsystem]\nFSAA=" << level << "\n";
        }
        client.start();
        X11Probe probe;
        ASSERT_NE(waitForMenu(probe), 0u) << level << ": " << client.output();
        std::string line = std::string("\"FSAA\" '") + level + "' is no anti-aliasing level, using none";
        EXPECT_NE(readWholeFile(folder + "/client.log").find(line), std::string::npos) << level;
        std::optional<int> code = client.stop();
        ASSERT_TRUE(code.has_value()) << level;
    }
}

TEST(ClientStart, AMissingSchemeEndsWithAClearMessage)
{
    ClientProcess client;
    // A copy of the program with its resources lets one file be removed without harming the folder
    // the other tests use.
    std::string program = client.scratch("program");
    copyTree(executableDirPath("korvane"), program + "/korvane");
    copyTree(executableDirPath("resources"), program + "/resources");
    // Asserted because with a wrong path the copy would stay complete and the client would start
    // normally.
    ASSERT_EQ(std::remove((program + "/resources/schemes/Korvane.scheme").c_str()), 0);

    // The path is given so that the copy runs and finds the resources beside itself.
    client.start(program + "/korvane");
    std::optional<int> code = client.waitForExit(60s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_NE(client.output().find("Korvane.scheme"), std::string::npos) << client.output();
    EXPECT_NE(readWholeFile(client.userFolder() + "/client.log").find("Fatal error"), std::string::npos);
}

TEST(ClientStart, WithoutADisplayItSaysSo)
{
    ClientProcess client;
    // An empty DISPLAY names no X server, so opening the display fails and there is no window to
    // probe.
    client.setEnv("DISPLAY", "");
    client.start();
    std::optional<int> code = client.waitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_NE(client.output().find("Cannot open the display"), std::string::npos) << client.output();
}

TEST(ClientStart, APerUserFolderThatCannotBeMadeEndsWithAClearMessage)
{
    ClientProcess client;
    // A plain file where the per-user folder belongs: not even the log can be written.
    std::ofstream(client.userFolder()) << "not a folder";
    client.start();
    // A process killed by a signal does not exit with 1, so the code separates a handled failure
    // from an abort.
    std::optional<int> code = client.waitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1) << "an ordinary failure, not an abort: " << client.output();
    EXPECT_NE(client.output().find("korvane: CreateDirectory() failed"), std::string::npos) << client.output();
}

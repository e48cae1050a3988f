// Rebuilding the window with another size, mode and anti-aliasing, on a real
// application under Xvfb: the window that the desktop sees changes, the menu
// keeps being drawn into it, and the engine and the GUI follow the new size.
#include <chrono>
#include <memory>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include "FakeZELKClient.h"
#include "Logger/Logger.h"
#include "Shell/AState.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"
#include "Shell/Window.h"
#include "X11Probe.h"

using namespace std::chrono_literals;

namespace
{
// The main menu's layout stands for any screen: something to draw.
class MenuScreen : public AState
{
public:
    MenuScreen(StateManager* manager, Application* application) : AState(manager, application, "Main.layout") {}
};

class WindowRecreate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logger = std::make_unique<Logger>("client", "Korvane");
        application = std::make_unique<Application>();
        application->createSceneManagers();
        manager = std::make_unique<StateManager>(application.get(), new FakeZELKClient);
        manager->addState("Menu", new MenuScreen(manager.get(), application.get()));
        StateParams none;
        manager->changeState(manager->getState("Menu"), none);
        manager->runOnce();
        ASSERT_TRUE(probe.ok());
    }

    void TearDown() override
    {
        manager.reset();
        application.reset();
        logger.reset();
    }

    // The window as the desktop sees it once the program has drawn a few frames.
    void expectWindow(int width, int height, const char* what)
    {
        for (int i = 0; i < 3; ++i)
            manager->runOnce();
        unsigned long window = probe.waitForWindow("Korvane", 10s);
        ASSERT_NE(window, 0u) << what;
        int w = 0, h = 0;
        ASSERT_TRUE(probe.size(window, w, h)) << what;
        EXPECT_EQ(w, width) << what;
        EXPECT_EQ(h, height) << what;
        EXPECT_EQ(application->window->getSize(), std::make_pair(unsigned(width), unsigned(height))) << what;
        Ogre::RenderWindow* target = application->window->getRenderWindow();
        EXPECT_EQ(target->getWidth(), unsigned(width)) << what;
        EXPECT_EQ(target->getHeight(), unsigned(height)) << what;
        const CEGUI::Sizef gui = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
        EXPECT_EQ(gui.d_width, float(width)) << what;
        EXPECT_EQ(gui.d_height, float(height)) << what;
        Ogre::Camera* camera = application->root->getSceneManager("MenuSceneManager")->getCamera("MenuCamera");
        EXPECT_FLOAT_EQ(camera->getAspectRatio(), float(width) / float(height)) << what;
        X11Probe::Capture capture;
        ASSERT_TRUE(probe.capture(window, capture)) << what;
        EXPECT_GT(capture.distinctColours(), 16u) << what << ": the menu is drawn";
    }

    // How long the program takes to present this many frames.
    std::chrono::duration<double> timeFrames(int frames)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            manager->runOnce();
        return std::chrono::steady_clock::now() - start;
    }

    std::unique_ptr<Logger> logger;
    std::unique_ptr<Application> application;
    std::unique_ptr<StateManager> manager;
    X11Probe probe;
};
}  // namespace

TEST_F(WindowRecreate, TakesEachNewSizeModeAndLevelAndKeepsDrawing)
{
    expectWindow(800, 600, "at start");
    struct Step
    {
        unsigned width, height;
        bool fullscreen;
        int antiAliasing;
        int expectedWidth, expectedHeight;  // full screen: the 1280x1024 of the test's display
        const char* what;
    } steps[] = {
        {1024, 768, false, 0, 1024, 768, "a larger window"},
        {640, 480, false, 4, 640, 480, "smaller, anti-aliased"},
        {800, 600, true, 0, 1280, 1024, "full screen ignores the size"},
        {800, 600, false, 0, 800, 600, "back to a window"},
    };
    for (const Step& step : steps)
    {
        application->window->recreate(step.width, step.height, step.fullscreen, step.antiAliasing);
        EXPECT_EQ(application->window->isFullscreen(), step.fullscreen) << step.what;
        expectWindow(step.expectedWidth, step.expectedHeight, step.what);
    }
}

TEST_F(WindowRecreate, KeepsToSixtyFramesASecondAfterARebuild)
{
    // At most 60 frames a second: 60 frames span at least 59 frame periods,
    // however fast the machine draws them (a slow machine only adds time).
    // Small windows draw fast enough for an unlimited loop to show.
    const double least = 59.0 / 60.0 * 0.9;
    EXPECT_GE(timeFrames(60).count(), least) << "as created";
    application->window->recreate(320, 240, false, 0);
    EXPECT_GE(timeFrames(60).count(), least) << "rebuilt";
}

// The screen stack and the main loop, with a real application under Xvfb and
// screens that record what happens to them.
#include <memory>
#include <string>
#include <vector>

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

#include "FakeZELKClient.h"
#include "Logger/Logger.h"
#include "Shell/AState.h"
#include "Shell/Application.h"
#include "Shell/GamepadManager.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/StateManager.h"
#include "Shell/Window.h"
#include "X11Probe.h"

namespace
{
// The screens and the web client share one list, so a test can check the order of events across
// objects. Deletions at the end of a test land here too, which is why SetUp clears it.
std::vector<std::string> journal;

class RecordingScreen : public AState
{
public:
    RecordingScreen(StateManager* manager, Application* application, std::string name)
        : AState(manager, application, ""), _name(std::move(name))
    {
    }
    ~RecordingScreen() override { journal.push_back(_name + ".deleted"); }

    void enter(StateParams& params) override
    {
        AState::enter(params);
        // The map is looked at before releaseParams, which empties it; the other way round, an
        // enter with parameters would be recorded as one without.
        journal.push_back(_name + ".enter" + (params.empty() ? "" : "(params)"));
        releaseParams(params);
    }
    void exit() override { journal.push_back(_name + ".exit"); }
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override
    {
        ++frames;
        return AState::frameRenderingQueued(event);
    }

    int frames = 0;

private:
    std::string _name;
};

class RecordingZELKClient : public FakeZELKClient
{
public:
    ~RecordingZELKClient() override { journal.push_back("zelk.deleted"); }
};

// The application is built once for the suite, while each test gets its own manager and three
// fresh screens. The manager owns what it is given: its destruction deletes the client and the
// screens, so the raw pointers here dangle after manager.reset().
class StateManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        logger = new Logger("client", "Korvane");
        application = new Application();
        application->createSceneManagers();
    }
    static void TearDownTestSuite()
    {
        // Reverse of the set-up order, so the logger outlives the application.
        delete application;
        delete logger;
    }

    void SetUp() override
    {
        journal.clear();
        zelk = new RecordingZELKClient;
        manager.reset(new StateManager(application, zelk));
        for (const char* name : {"A", "B", "C"})
        {
            screens[name] = new RecordingScreen(manager.get(), application, name);
            manager->addState(name, screens[name]);
        }
    }

    // The StateParam is on the heap and goes with the map to the screen being entered, whose
    // enter() deletes it. A test therefore builds a new map for each change that should carry
    // parameters.
    static StateParams oneParam()
    {
        StateParams params;
        params["Seed"] = new StateParam;
        params["Seed"]->set<int>(5);
        return params;
    }

    static Logger* logger;
    static Application* application;
    FakeZELKClient* zelk = nullptr;
    std::unique_ptr<StateManager> manager;
    std::map<std::string, RecordingScreen*> screens;
};

Logger* StateManagerTest::logger = nullptr;
Application* StateManagerTest::application = nullptr;

using Journal = std::vector<std::string>;
}  // namespace

TEST_F(StateManagerTest, ChangePushAndPopCallExitAndEnterInOrder)
{
    StateParams params = oneParam();
    manager->changeState(manager->getState("A"), params);
    EXPECT_EQ(journal, (Journal{"A.enter(params)"}));

    StateParams more = oneParam();
    EXPECT_TRUE(manager->pushState(manager->getState("B"), more));
    manager->popState();
    EXPECT_EQ(journal, (Journal{"A.enter(params)", "A.exit", "B.enter(params)", "B.exit", "A.enter"}))
        << "a screen returned to is entered again without parameters";

    StateParams none;
    manager->changeState(manager->getState("C"), none);
    // changeState replaces the top instead of adding to it: the stack goes from {A} to {C}, not to
    // {A, C}.
    EXPECT_EQ(manager->getStack(), (std::vector<AState*>{screens["C"]}));
    EXPECT_TRUE(manager->isRunning());

    journal.clear();
    manager->popState();
    EXPECT_EQ(journal, (Journal{"C.exit"}));
    EXPECT_TRUE(manager->getStack().empty());
    EXPECT_FALSE(manager->isRunning()) << "popping the last screen ends the loop";
}

TEST_F(StateManagerTest, OnlyTheCurrentScreenReceivesFramesAndKeys)
{
    StateParams none;
    manager->changeState(manager->getState("A"), none);
    manager->pushState(manager->getState("B"), none);
    // Three passes with A lying below B: B counts 3 frames and A stays at 0, until the pop below
    // gives A its first.
    for (int i = 0; i < 3; ++i)
        manager->runOnce();
    EXPECT_EQ(screens["A"]->frames, 0);
    EXPECT_EQ(screens["B"]->frames, 3);
    EXPECT_EQ(application->keyboard->getListener(), screens["B"]);
    EXPECT_EQ(application->gamepadManager->getListener(), screens["B"]);

    manager->popState();
    manager->runOnce();
    EXPECT_EQ(screens["A"]->frames, 1);
    EXPECT_EQ(application->keyboard->getListener(), screens["A"]);
}

TEST_F(StateManagerTest, AnUnknownScreenNameIsAnError)
{
    try
    {
        manager->getState("NoSuchScreen");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "[Korvane] Unknown state: \"NoSuchScreen\"");
    }
}

TEST_F(StateManagerTest, DestructionExitsTheStackAndDeletesEveryScreen)
{
    StateParams none;
    manager->changeState(manager->getState("B"), none);
    manager->pushState(manager->getState("C"), none);
    journal.clear();
    // Screens leave from the top down, so C exits before B. A was not entered in this test, so it
    // is deleted without an exit.
    manager.reset();
    EXPECT_EQ(journal, (Journal{"C.exit", "B.exit", "zelk.deleted", "A.deleted", "B.deleted", "C.deleted"}))
        << "the web client's thread calls into the screens: it goes first";
}

TEST_F(StateManagerTest, TheWindowsCloseEventEndsTheLoop)
{
    StateParams none;
    manager->changeState(manager->getState("A"), none);
    manager->runOnce();
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    unsigned long window = probe.waitForWindow("Korvane", std::chrono::seconds(10));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(probe.requestClose(window));
    // The close request travels through the X server and may take some passes to arrive. The limit
    // of 500 turns a lost event into a failure instead of an endless loop.
    for (int pass = 0; pass < 500 && manager->isRunning(); ++pass)
        manager->runOnce();
    EXPECT_FALSE(manager->isRunning());
    EXPECT_EQ(manager->getStack().size(), 1u) << "the screens stay until the manager goes";
}

TEST_F(StateManagerTest, PingsAfterEvery240SecondsAsTheCurrentScreenWithAToken)
{
    StateParams none;
    manager->changeState(manager->getState("A"), none);
    RecordingScreen* a = screens["A"];
    // The second field is the time since the last frame: each call stands for 10 seconds, so the
    // test needs no real waiting.
    Ogre::FrameEvent frame{0.0f, 10.0f};

    // 300 seconds, more than one period of 240, so only the missing token holds the ping back.
    for (int i = 0; i < 30; ++i)
        a->frameRenderingQueued(frame);
    EXPECT_EQ(zelk->pings, 0) << "no token, no ping";
    EXPECT_EQ(a->getPingTimer(), 0.0f) << "and the count holds";

    zelk->setToken("token");
    // 500 seconds: pings fall on the 24th and 48th call, and 500 - 480 leaves 20 on the timer. Had
    // the 300 seconds without a token counted, the total of 800 would have given a third ping.
    for (int i = 0; i < 50; ++i)
        a->frameRenderingQueued(frame);
    EXPECT_EQ(zelk->pings, 2) << "at 240 s and at 480 s";
    EXPECT_FLOAT_EQ(a->getPingTimer(), 20.0f);
}

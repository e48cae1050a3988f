// The web account ping: frames of an injected length reach the current
// screen through the engine's frame listeners, as the main loop sends them.
#include <vector>

#include <OgreFrameListener.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include "FakeZELKClient.h"
#include "Shell/AState.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"
#include "TestShell.h"

namespace
{
// Frames of a quarter second add up exactly in single precision.
constexpr float Frame = 0.25f;

class PlainScreen : public AState
{
public:
    PlainScreen(StateManager* manager, Application* application)
        : AState(manager, application, "")
    {
    }
};

// A screen whose frame callback leaves out the base's, as the solo race
// setup's does.
class OwnFramesScreen : public AState
{
public:
    OwnFramesScreen(StateManager* manager, Application* application)
        : AState(manager, application, "")
    {
    }
    bool frameRenderingQueued(const Ogre::FrameEvent&) override { return true; }
};

class Ping : public testing::Test
{
protected:
    void SetUp() override
    {
        web = &shell.web();
        main = add<PlainScreen>("MainMenuScreen");
        multi = add<PlainScreen>("MultiMenuScreen");
        solo = add<OwnFramesScreen>("SoloMenuScreen");
        StateParams none;
        shell.screens().changeState(main, none);
    }

    template <typename T>
    AState* add(const char* name)
    {
        AState* screen = new T(&shell.screens(), &shell.application());
        shell.screens().addState(name, screen);
        return screen;
    }

    // Runs `seconds` of frames; the times (from the start of this run) at
    // which a ping went out.
    std::vector<float> run(float seconds)
    {
        std::vector<float> pings;
        for (float t = Frame; t <= seconds; t += Frame)
        {
            const int before = web->pings;
            Ogre::FrameEvent frame{Frame, Frame};
            shell.application().root->_fireFrameRenderingQueued(frame);
            if (web->pings != before)
                pings.push_back(t);
        }
        return pings;
    }

    TestShell shell;
    FakeZELKClient* web = nullptr;
    AState* main = nullptr;
    AState* multi = nullptr;
    AState* solo = nullptr;
};

TEST_F(Ping, FiveHundredSecondsWithATokenPingAt240And480)
{
    web->setToken("token");
    EXPECT_EQ(run(500.0f), (std::vector<float>{240.0f, 480.0f}));
    EXPECT_FLOAT_EQ(main->getPingTimer(), 20.0f);
}

TEST_F(Ping, EachScreenCountsItsOwnTime)
{
    web->setToken("token");
    EXPECT_TRUE(run(200.0f).empty());
    StateParams none;
    shell.screens().pushState(multi, none);
    EXPECT_TRUE(run(100.0f).empty());
    EXPECT_FLOAT_EQ(main->getPingTimer(), 200.0f) << "the main menu was not current";
    shell.screens().popState();
    EXPECT_EQ(run(60.0f), (std::vector<float>{40.0f}));
    EXPECT_FLOAT_EQ(multi->getPingTimer(), 100.0f);
    EXPECT_FLOAT_EQ(main->getPingTimer(), 20.0f);
}

TEST_F(Ping, WithoutATokenNoPingAndNoCount)
{
    EXPECT_TRUE(run(300.0f).empty());
    EXPECT_FLOAT_EQ(main->getPingTimer(), 0.0f);
    web->setToken("token");
    EXPECT_EQ(run(250.0f), (std::vector<float>{240.0f}));
    web->setToken("");
    EXPECT_TRUE(run(300.0f).empty());
    EXPECT_FLOAT_EQ(main->getPingTimer(), 10.0f) << "the count holds while the token is gone";
}

TEST_F(Ping, AScreenWithItsOwnFrameCallbackNeverPings)
{
    web->setToken("token");
    StateParams none;
    shell.screens().changeState(solo, none);
    EXPECT_TRUE(run(600.0f).empty());
    EXPECT_FLOAT_EQ(solo->getPingTimer(), 0.0f);
}
}  // namespace

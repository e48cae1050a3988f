#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "FakeZELKClient.h"
#include "Shell/AState.h"
#include "Shell/StateManager.h"

namespace CEGUI
{
class Window;
}
class Application;
class Logger;
class NetworkHandler;
class StateManager;

// A screen that only records how it was entered; the race screen's one
// also takes over the connection it is handed, as the real one does.
class StandInScreen : public AState
{
public:
    StandInScreen(StateManager* manager, Application* application);
    ~StandInScreen() override;
    void enter(StateParams& params) override;
    void exit() override;

    int entries = 0;
    std::map<std::string, std::string> params;  // the last entry's, as text
    NetworkHandler* networkHandler = nullptr;
};

// The real application under Xvfb with the three online screens (main
// menu, multiplayer menu, lobby), the other screens as stand-ins, a fake
// web account client and a korvane.cfg of this test's own.
class OnlineScreensTest : public ::testing::Test
{
protected:
public:
    // After the last suite (the program's environment calls it).
    static void releaseApplication();

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Screens replaced by stand-ins besides the local ones and the race screen.
    virtual std::set<std::string> moreStandIns() const { return {}; }

    template <typename T>
    T* screen(const std::string& name)
    {
        return dynamic_cast<T*>(manager->getState(name));
    }
    StandInScreen* standIn(const std::string& name) { return screen<StandInScreen>(name); }
    AState* top() const;
    void show(const std::string& name, StateParams params = {});

    // One frame step of the screen on top, dt seconds after the last one.
    bool step(float dt = 1.0f / 60.0f);
    // Frame steps until the condition holds or the deadline passes.
    bool stepUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    static CEGUI::Window* widget(AState* screen, const std::string& path);
    static std::string text(CEGUI::Window* window);
    static void setText(CEGUI::Window* window, const std::string& text);
    // Reachable: the window and all its ancestors visible and enabled.
    static bool reachable(CEGUI::Window* window);
    static bool visible(CEGUI::Window* window);
    // A click on a button as the player would make it: refused (false) when
    // the button cannot be reached.
    static bool press(CEGUI::Window* button);
    // Runs the call on a thread of its own, as the web client's answers come.
    static void fromWorkerThread(const std::function<void()>& call);

    // A korvane.cfg holding these lines (besides the defaults), read into the application.
    void writeSettings(const std::string& lines);
    std::string settingsFile() const;

    static Logger* logger;
    static Application* application;
    FakeZELKClient* zelk = nullptr;
    std::unique_ptr<StateManager> manager;
};

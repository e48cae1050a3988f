#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Application;
class FakeZELKClient;
class StateManager;
class TestScreen;

// The real application on the test's virtual display (its window, engine,
// GUI skin, devices and audio), with one screen over a real layout made
// current and a fake web account client. The engine and the GUI are
// process-wide: one per test process, made on first use.
class LiveClient
{
public:
    static LiveClient& instance(const std::string& layoutFile);

    Application& application() { return *app; }
    StateManager& screens() { return *stateManager; }
    TestScreen& screen() { return *current; }
    // The X window id as xdotool takes it.
    const std::string& windowId() const { return window; }

    // One pass of the main loop.
    void pump();
    // Runs the main loop until the condition holds; false after the deadline.
    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Runs xdotool with the arguments; true when it succeeded.
    static bool xdotool(const std::vector<std::string>& args);
    // Puts the window's keyboard focus on the window (key events need it).
    bool focusWindow();

private:
    explicit LiveClient(const std::string& layoutFile);

    std::unique_ptr<Application> app;
    std::unique_ptr<StateManager> stateManager;
    TestScreen* current = nullptr;
    std::string window;
};

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CEGUI
{
class Window;
}
class Application;
class FakeJoystickState;
class GameScreen;
class Logger;
class StateManager;
class AState;

// The whole client inside the test process, as a player meets it: the real
// application on the virtual display with every screen, the main menu
// current, a fake web account client, and the joysticks a test plugs by
// hand (the pads are read through the joystick seam). Input comes as a
// player's: keys and mouse clicks through xdotool.
class RaceClient
{
public:
    // `pads` Xbox 360 pads are plugged on joysticks 0 and up.
    explicit RaceClient(unsigned pads = 0);
    ~RaceClient();

    RaceClient(const RaceClient&) = delete;
    RaceClient& operator=(const RaceClient&) = delete;

    Application& application() { return *app; }
    FakeJoystickState& joysticks() { return *fakeJoysticks; }
    StateManager& screens() { return *stateManager; }
    GameScreen& race();
    AState* current() const;
    bool isCurrent(const std::string& screen) const;

    // One pass of the main loop, then the watch.
    void pump();
    // Called after every pass of the loop, also while xdotool runs.
    void setWatch(const std::function<void()>& watch) { this->watch = watch; }
    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Keeps the loop running for a while (a key held, a race driven).
    void pumpFor(std::chrono::milliseconds duration, const std::function<void()>& eachFrame = {});

    // Gives the window the keyboard focus; key events need it.
    bool focusWindow();
    // xdotool with the arguments ("key", "Return"...), the loop running meanwhile.
    bool xdotool(const std::vector<std::string>& args);
    bool key(const std::string& name) { return xdotool({"key", name}); }
    // The mouse on the widget's centre, and a click of its left button.
    bool click(CEGUI::Window* widget);
    bool clickAt(float x, float y);
    // The mouse to a point of the window.
    bool pointAt(float x, float y);

    // The files a screenshot key wrote, in name order.
    std::vector<std::string> screenshots() const;

private:
    std::unique_ptr<Logger> logger;
    std::unique_ptr<FakeJoystickState> fakeJoysticks;
    std::unique_ptr<Application> app;
    std::unique_ptr<StateManager> stateManager;
    std::string window;
    std::function<void()> watch;
};

/*
 * Runs the full client in the test process and plays it from outside: the constructor goes as far
 * as the main menu, xdotool sends keys and clicks, and pump turns the main loop. Each wait and
 * each xdotool call goes through pump, so the watch sees those passes too. The fake joysticks are
 * made before the application and outlive it, because its gamepad manager reads them.
 */
#include "RaceClient.h"

#include <algorithm>
#include <filesystem>

#include <CEGUI/CEGUI.h>
#include <SFML/Graphics/RenderWindow.hpp>

#include "../Shell/FakeJoystickState.h"
#include "ChildProcess.h"
#include "FakeZELKClient.h"
#include "Logger/Logger.h"
#include "PumpUntil.h"
#include "Screens/GameScreen.h"
#include "Shell/Application.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/GamepadManager.h"
#include "Shell/StateManager.h"
#include "Shell/Window.h"
#include "Utils.h"

// The pads are plugged before the gamepad manager is made, so it finds them from the start.
RaceClient::RaceClient(unsigned pads)
    : logger(std::make_unique<Logger>("client", "Korvane")), fakeJoysticks(std::make_unique<FakeJoystickState>())
{
    for (unsigned i = 0; i < pads; ++i)
        fakeJoysticks->plug(i, "Microsoft X-Box 360 pad");
    app = std::make_unique<Application>();
    // The pads come through the joystick seam; the assignment made at start
    // (which lives to the end of the program) is replaced with one that sees them.
    delete app->gamepadManager;
    app->gamepadManager = new GamepadManager(*fakeJoysticks);
    app->controllerAssignment = new ControllerAssignment(app->gamepadManager);
    app->createSceneManagers();
    stateManager = std::make_unique<StateManager>(app.get(), new FakeZELKClient);
    app->registerScreens(*stateManager);
    StateParams none;
    stateManager->changeState(stateManager->getState("MainMenuScreen"), none);
    window = std::to_string(app->window->getSFMLWindow()->getSystemHandle());
    pump();
}

RaceClient::~RaceClient()
{
    // The screens go before the application; the pads before their joysticks.
    stateManager.reset();
    app.reset();
}

GameScreen& RaceClient::race()
{
    // The reference belongs to the state manager and ends with this client.
    return *dynamic_cast<GameScreen*>(stateManager->getState("GameScreen"));
}

AState* RaceClient::current() const
{
    return stateManager->current();
}

bool RaceClient::isCurrent(const std::string& screen) const
{
    // Compares the screen objects themselves, so the name must be the one the screen was
    // registered under.
    return stateManager->current() == stateManager->getState(screen);
}

void RaceClient::pump()
{
    stateManager->runOnce();
    if (watch)
        watch();
}

bool RaceClient::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return ::pumpUntil([this] { pump(); }, condition, timeout);
}

// The callback runs before each pass, so input it sets is seen by that same pass. A zero duration
// runs neither.
void RaceClient::pumpFor(std::chrono::milliseconds duration, const std::function<void()>& eachFrame)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        if (eachFrame)
            eachFrame();
        pump();
    }
}

bool RaceClient::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    ChildProcess tool(command);
    // The loop keeps turning during the wait because a command such as windowfocus --sync waits
    // for the window to react. A tool that gives no exit code within ten seconds yields an empty
    // optional, which does not equal 0 and so counts as failure.
    const std::optional<int> code = tool.wait(std::chrono::seconds(10), [this] { pump(); });
    // The events reach the window at its next look.
    pump();
    return code == 0;
}

bool RaceClient::focusWindow()
{
    return xdotool({"windowfocus", "--sync", window});
}

bool RaceClient::pointAt(float x, float y)
{
    // Fractions are cut off, so 100.7 becomes pixel 100, counted from the window's corner.
    return xdotool({"mousemove", "--window", window, std::to_string(static_cast<int>(x)),
                    std::to_string(static_cast<int>(y))});
}

bool RaceClient::clickAt(float x, float y)
{
    // No click is sent when the mouse could not be moved, so it cannot land on an old position.
    return pointAt(x, y) && xdotool({"click", "1"});
}

bool RaceClient::click(CEGUI::Window* widget)
{
    // A widget at left 100 with width 50 is clicked at x = 125. The unclipped area gives the true
    // centre even if a parent hides part of it.
    const CEGUI::Rectf area = widget->getUnclippedOuterRect().get();
    return clickAt(area.left() + area.getWidth() / 2.0f, area.top() + area.getHeight() / 2.0f);
}

std::vector<std::string> RaceClient::screenshots() const
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(userDataPath("Screens", "Korvane"), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("KVC_Screenshot", 0) == 0 && entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    }
    // Directory iteration has no set order.
    std::sort(files.begin(), files.end());
    return files;
}

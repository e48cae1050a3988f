/*
 * Builds one real application for the process, puts a TestScreen on it and turns its main loop by
 * hand. Nothing on the screen moves between calls to pump, so a test that sends input with xdotool
 * must pump afterwards to let the window take it.
 */
#include "LiveClient.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "ChildProcess.h"
#include "FakeZELKClient.h"
#include "PumpUntil.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"
#include "Shell/Window.h"
#include "TestScreen.h"

// The layout name counts on the first call only; later calls return the same client with its first
// screen, whatever name they pass.
LiveClient& LiveClient::instance(const std::string& layoutFile)
{
    // Never deleted: the engine, the GUI and the window outlive every test
    // and go with the process.
    static LiveClient* client = new LiveClient(layoutFile);
    return *client;
}

LiveClient::LiveClient(const std::string& layoutFile)
{
    app.reset(new Application());
    app->createSceneManagers();
    stateManager.reset(new StateManager(app.get(), new FakeZELKClient));
    current = new TestScreen(stateManager.get(), app.get(), layoutFile);
    stateManager->addState("Screen", current);
    StateParams params;
    stateManager->changeState(current, params);
    window = std::to_string(app->window->getSFMLWindow()->getSystemHandle());
    pump();
}

void LiveClient::pump()
{
    stateManager->runOnce();
}

bool LiveClient::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The leading :: picks the free function; without it the member would hide it.
    return ::pumpUntil([this] { pump(); }, condition, timeout);
}

bool LiveClient::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(command);
}

bool LiveClient::focusWindow()
{
    return xdotool({"windowfocus", "--sync", window});
}

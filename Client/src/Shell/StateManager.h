#pragma once

#include <map>
#include <string>
#include <vector>

#include "StateParams.h"

namespace Network
{
class IZELKClient;
}
class AState;
class Application;

// Owns the seven screens and the web account client, keeps the stack of
// active screens (the top one is current) and runs the main loop.
class StateManager
{
public:
    explicit StateManager(Application* application);
    // For tests: a web account client of the caller's choice (owned from now on).
    StateManager(Application* application, Network::IZELKClient* zelkClient);
    ~StateManager();

    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    template <typename T>
    void addState(const std::string& name)
    {
        states[name] = new T(this, application);
    }
    // Registers an existing screen (owned from now on).
    void addState(const std::string& name, AState* state) { states[name] = state; }

    AState* getState(const std::string& name);
    void changeState(AState* state, StateParams& params);
    bool pushState(AState* state, StateParams& params);
    void popState();
    void run(const std::string& name);
    // One pass of the main loop: window messages, events, gamepads, one frame.
    void runOnce();

    Network::IZELKClient* getZelkClient() const { return zelkClient; }
    bool isOffline() const { return offline; }
    void setOffline(bool value) { offline = value; }
    bool isRunning() const { return running; }
    AState* current() const { return stack.empty() ? nullptr : stack.back(); }
    const std::vector<AState*>& getStack() const { return stack; }

    void bindState(AState* state);
    void removeFrameListener(AState* state);

private:
    void stopCurrent();
    void dispatchEvents();

    std::vector<AState*> stack;
    std::map<std::string, AState*> states;
    Application* application;
    bool running = true;
    Network::IZELKClient* zelkClient = nullptr;
    bool offline = false;
};

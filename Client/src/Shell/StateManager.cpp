/*
 * Screens live in a map that owns them, and a stack of borrowed pointers says which one is
 * current. A switch stops the old top, alters the stack, then binds and enters the new top, so one
 * screen at a time receives frames and input. The main loop repeats one pass: it delivers the
 * waiting events to the bound listeners, updates the gamepads and draws a frame. It ends once the
 * window is closed or the last screen is popped.
 */
#include "StateManager.h"

#include <OgreRoot.h>
#include <OgreWindowEventUtilities.h>
#include <SFML/Window/Event.hpp>

#include "AState.h"
#include "Application.h"
#include "GamepadManager.h"
#include "SFMLKeyboard.h"
#include "SFMLMouse.h"
#include "Curl/CurlZELKClient.h"
#include "Window.h"
#include "ZELKSettings.h"

// Reads the endpoint from the configuration right here, so application->config must be ready
// before this object is built.
StateManager::StateManager(Application* application)
    : StateManager(application, Network::Curl::createZELKClient(zelkEndpointFrom(application->config)))
{
}

StateManager::StateManager(Application* application, Network::IZELKClient* zelkClient)
    : application(application), running(true), zelkClient(zelkClient), offline(false)
{
}

StateManager::~StateManager()
{
    // A covered screen had its exit() when another was pushed over it and gets it again here, so
    // exit() must bear a repeat without an enter() in between.
    while (!stack.empty())
    {
        stopCurrent();
        stack.pop_back();
    }
    // Its request thread calls into the screens: it ends before they go, and
    // the screens see a null client and detach from nothing.
    delete zelkClient;
    zelkClient = nullptr;
    // The stack held borrowed pointers, so this is where screens are deleted. One registered under
    // two names would be deleted twice.
    for (auto& entry : states)
        delete entry.second;
    states.clear();
}

AState* StateManager::getState(const std::string& name)
{
    // find() rather than operator[], which would add a null screen under a misspelt name.
    auto it = states.find(name);
    if (it == states.end())
        throw std::runtime_error("[Korvane] Unknown state: \"" + name + "\"");
    return it->second;
}

// Needs a non-empty stack. The input listeners still point at the old screen afterwards, until
// bindState() replaces them.
void StateManager::stopCurrent()
{
    AState* top = stack.back();
    removeFrameListener(top);
    top->exit();
}

void StateManager::bindState(AState* state)
{
    // A null state is allowed: it registers no frame listener and clears the three input
    // listeners.
    if (state != nullptr)
        application->root->addFrameListener(state);
    application->keyboard->setListener(state);
    application->mouse->setListener(state);
    application->gamepadManager->setListener(state);
}

void StateManager::removeFrameListener(AState* state)
{
    application->root->removeFrameListener(state);
}

// Replaces the top alone: with A and B on the stack, changing to C leaves A and C, while
// pushState() would leave A, B and C.
void StateManager::changeState(AState* state, StateParams& params)
{
    if (!stack.empty())
    {
        stopCurrent();
        stack.pop_back();
    }
    stack.push_back(state);
    // Bound before enter(): if enter() switches screens itself, that inner switch binds last and
    // stays in force.
    bindState(state);
    state->enter(params);
}

bool StateManager::pushState(AState* state, StateParams& params)
{
    if (!stack.empty())
        stopCurrent();
    stack.push_back(state);
    bindState(state);
    state->enter(params);
    return true;
}

void StateManager::popState()
{
    if (!stack.empty())
    {
        stopCurrent();
        stack.pop_back();
    }
    if (stack.empty())
    {
        running = false;
        return;
    }
    // The uncovered screen is entered afresh with an empty map, so its enter() must cope without
    // parameters.
    bindState(stack.back());
    StateParams params;
    stack.back()->enter(params);
}

void StateManager::run(const std::string& name)
{
    {
        StateParams params;
        changeState(getState(name), params);
    }
    // The flag is tested between passes, so the pass that closes the window still draws its frame.
    while (running)
        runOnce();
}

void StateManager::runOnce()
{
    // The engine keeps no native window of its own; this only serves its listeners.
    OgreBites::WindowEventUtilities::messagePump();
    dispatchEvents();
    application->gamepadManager->update();
    application->window->render();
}

void StateManager::dispatchEvents()
{
    sf::Event event;
    while (application->window->pollEvent(event))
    {
        // Fetched anew for each event, since a handler may switch screens; the events still queued
        // then go to the new one.
        KeyboardListener* keys = application->keyboard->getListener();
        MouseListener* mouse = application->mouse->getListener();
        GamepadManager* pads = application->gamepadManager;
        switch (event.type)
        {
        case sf::Event::Closed:
            running = false;
            break;
        case sf::Event::TextEntered:
            if (keys)
                keys->textEntered(event.text.unicode);
            break;
        case sf::Event::KeyPressed:
            if (keys)
                keys->keyPressed(SFMLKeyboard::fromSFMLKey(event.key.code), event.key.alt, event.key.control,
                                 event.key.shift, event.key.system);
            break;
        case sf::Event::KeyReleased:
            if (keys)
                keys->keyReleased(SFMLKeyboard::fromSFMLKey(event.key.code), event.key.alt, event.key.control,
                                  event.key.shift, event.key.system);
            break;
        case sf::Event::MouseButtonPressed:
            if (mouse)
                mouse->mousePressed(SFMLMouse::fromSFMLButton(event.mouseButton.button));
            break;
        case sf::Event::MouseButtonReleased:
            if (mouse)
                mouse->mouseReleased(SFMLMouse::fromSFMLButton(event.mouseButton.button));
            break;
        case sf::Event::MouseMoved:
            if (mouse)
                mouse->mouseMoved(sf::Vector2i(event.mouseMove.x, event.mouseMove.y));
            break;
        case sf::Event::JoystickButtonPressed:
            pads->onButtonPressed(event.joystickButton.joystickId, event.joystickButton.button);
            break;
        case sf::Event::JoystickButtonReleased:
            pads->onButtonReleased(event.joystickButton.joystickId, event.joystickButton.button);
            break;
        case sf::Event::JoystickMoved:
            pads->onAxisMoved(event.joystickMove.joystickId, event.joystickMove.axis, event.joystickMove.position);
            break;
        case sf::Event::JoystickConnected:
            pads->onConnected(event.joystickConnect.joystickId);
            break;
        case sf::Event::JoystickDisconnected:
            // SFML fills joystickConnect for both connecting and disconnecting.
            pads->onDisconnected(event.joystickConnect.joystickId);
            break;
        default:
            break;
        }
    }
}

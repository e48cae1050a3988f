#pragma once

#include <string>

#include "Config.h"

namespace Ogre
{
class Root;
class Viewport;
}
namespace CEGUI
{
class OgreRenderer;
}
class Window;
class SFMLKeyboard;
class SFMLMouse;
class GamepadManager;
class ControllerAssignment;
class BackgroundMusic;
class SoundManager;
class SFMLClipboardProvider;
class StateManager;

// Brings the client up (settings, engine, window, resources, GUI, devices,
// audio), registers the screens and runs the main loop. Screens read its
// members directly.
class Application
{
public:
    Application();
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void run();
    // The first step of run: the menu and race scene managers and their five cameras.
    void createSceneManagers();
    // The second: one instance of each of the seven screens, registered by name.
    void registerScreens(StateManager& stateManager);

    Ogre::Root* root = nullptr;
    Ogre::Viewport* menuViewport = nullptr;
    Window* window = nullptr;
    SFMLKeyboard* keyboard = nullptr;
    SFMLMouse* mouse = nullptr;
    GamepadManager* gamepadManager = nullptr;
    ControllerAssignment* controllerAssignment = nullptr;
    Config config;
    BackgroundMusic* music = nullptr;
    SoundManager* soundManager = nullptr;
    CEGUI::OgreRenderer* guiRenderer = nullptr;

private:
    // The tests' headless shell builds an application from the steps of the
    // constructor that need no window.
    friend class TestShell;
    struct Bare
    {
    };
    // Only the settings store; the caller sets up the members it needs.
    explicit Application(Bare) {}

    void initOgre();
    bool loadPlugin(const std::string& name);
    bool selectRenderSystem();
    void addResourceLocations();
    void initGUI();
    void initInputAndAudio();

    SFMLClipboardProvider* clipboardProvider = nullptr;
};

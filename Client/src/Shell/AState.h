#pragma once

#include <map>
#include <string>
#include <vector>

#include <OgreFrameListener.h>
#include <SFML/System/Vector2.hpp>

#include "GamepadListener.h"
#include "KeyBindings.h"
#include "KeyboardListener.h"
#include "MouseListener.h"
#include "StateParams.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
namespace Ogre
{
class Camera;
class SceneManager;
}
class Application;
class StateManager;

// Base of every screen: its GUI layout, the shared menu scene and camera,
// the routing of keyboard, mouse and gamepad input into the GUI, the
// widgets' interface sounds, the GUI time pulse, the web account ping and
// the keyboard/gamepad focus navigation.
class AState : public Ogre::FrameListener, public KeyboardListener, public MouseListener, public GamepadListener
{
public:
    // A ping of the web account service after this much frame time as the current screen.
    static constexpr float PingPeriod = 240.0f;

    AState(StateManager* stateManager, Application* application, const std::string& layoutFile);
    ~AState() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;

    virtual void enter(StateParams& params);
    virtual void exit();
    virtual void validate();
    virtual void back();
    virtual bool onKeyUp(const CEGUI::EventArgs& args);

    bool keyPressed(Keyboard::Key key, bool alt, bool control, bool shift, bool system) override;
    bool keyReleased(Keyboard::Key key, bool alt, bool control, bool shift, bool system) override;
    bool textEntered(unsigned codePoint) override;
    bool mouseMoved(const sf::Vector2i& position) override;
    bool mousePressed(Mouse::Button button) override;
    bool mouseReleased(Mouse::Button button) override;
    void gamepadConnected(unsigned id) override;
    void gamepadDisconnected(unsigned id) override;
    void gamepadChanged(unsigned id) override;

    AState* getState(const std::string& name);
    void changeState(const std::string& name, StateParams& params);
    bool pushState(const std::string& name, StateParams& params);
    void popState();
    // Deletes the received parameters' values and empties the map.
    static void releaseParams(StateParams& params);

    CEGUI::Window* getLayout() const { return layout; }
    float getPingTimer() const { return pingTimer; }

    // Focus navigation.
    void addFocusable(CEGUI::Window* window);
    void setDefaultButton(CEGUI::Window* container, CEGUI::Window* button);
    void focusFirst();
    bool moveFocus(bool forward, CEGUI::Window* current = nullptr);
    CEGUI::Window* getFocusedWidget(CEGUI::Window* start = nullptr);
    bool isMouseFocus() const { return focusFromMouse; }
    void activateWidget(CEGUI::Window* window);
    void changeValue(CEGUI::Window* window, bool increase);

protected:
    // Advances the ping count by a frame's time and pings once a period is full.
    void countPingTime(float seconds);
    void subscribeSounds(CEGUI::Window* element);

    CEGUI::Window* findDefaultButton(CEGUI::Window* start);
    bool hasDefaultButton();
    void activateDefaultButton();
    static bool isHighlightable(CEGUI::Window* window);
    static bool isReachable(CEGUI::Window* window);
    void focus(CEGUI::Window* window);
    bool unfocus(CEGUI::Window* window);
    void moveCursorTo(CEGUI::Window* window);
    void injectClick();
    bool onMouseEntersWidget(const CEGUI::EventArgs& args);
    bool onMouseLeavesWidget(const CEGUI::EventArgs& args);

    StateManager* stateManager;
    Application* application;
    CEGUI::Window* layout = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    KeyBindings keyBindings;
    float pingTimer = 0.0f;
    sf::Vector2i mousePosition{0, 0};
    bool focusFromMouse = false;
    std::vector<CEGUI::Window*> focusables;
    std::map<CEGUI::Window*, CEGUI::Window*> defaultButtons;
};

/*
 * Common ground of the menu screens: it loads and destroys the CEGUI layout, shows it through the
 * shared menu camera, and turns keyboard, mouse and pad input into GUI events, focus moves or a
 * step back. The constructor prepares the layout once, while enter makes it the visible root each
 * time the state is shown. Moving between states goes through the StateManager by name. A state
 * may have no layout, so code that uses it checks for null. Screens that override enter or the pad
 * handlers call these versions first, as SoloMenuScreen does.
 */
#include "AState.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreRenderTarget.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include "Application.h"
#include "ControllerAssignment.h"
#include "GamepadManager.h"
#include "IGamepad.h"
#include "SFMLKeyboard.h"
#include "SFMLMouse.h"
#include "SoundManager.h"
#include "StateManager.h"
#include "Web/IZELKClient.h"
#include "Window.h"

AState::AState(StateManager* stateManager, Application* application, const std::string& layoutFile)
    : stateManager(stateManager), application(application)
{
    if (!layoutFile.empty())
        layout = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layoutFile);
    // The menu scene manager and its camera must exist before a state is built, since Ogre throws
    // when either name is unknown.
    sceneManager = application->root->getSceneManager("MenuSceneManager");
    camera = sceneManager->getCamera("MenuCamera");
    Config::loadKeyBindings(keyBindings);
    // Only widgets already in the layout get sounds; any added later have to be subscribed
    // separately.
    if (layout != nullptr)
        subscribeSounds(layout);
}

AState::~AState()
{
    // This destroys the whole widget tree, so widget pointers held by a derived screen are invalid
    // from here on.
    if (layout != nullptr)
        CEGUI::WindowManager::getSingleton().destroyWindow(layout);
}

AState* AState::getState(const std::string& name)
{
    return stateManager->getState(name);
}

void AState::changeState(const std::string& name, StateParams& params)
{
    stateManager->changeState(getState(name), params);
}

bool AState::pushState(const std::string& name, StateParams& params)
{
    return stateManager->pushState(getState(name), params);
}

void AState::popState()
{
    stateManager->popState();
}

// The map holds raw pointers that are deleted here. Clearing it afterwards leaves none dangling,
// and a second call does nothing.
void AState::releaseParams(StateParams& params)
{
    for (auto& entry : params)
        delete entry.second;
    params.clear();
}

// Puts this state on screen. `params` is neither read nor freed here, so a derived screen can
// still use it after this call and then release it.
void AState::enter(StateParams& params)
{
    (void)params;
    if (application->menuViewport != nullptr)
    {
        if (application->menuViewport->getCamera() != camera)
            application->menuViewport->setCamera(camera);
    }
    // (A headless test shell has neither the window nor its render target.)
    else if (application->window != nullptr)
    {
        Ogre::RenderTarget* target = application->root->getRenderTarget("Korvane");
        // The viewport is created by the first state entered and kept in the application; later
        // states only switch its camera.
        application->menuViewport = target->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // Set on every entry, since the window may have been rebuilt in another shape. The casts
    // prevent integer division, which would turn 1280 by 1024 into 1 instead of 1.25.
    if (application->menuViewport != nullptr)
        camera->setAspectRatio(static_cast<float>(application->menuViewport->getActualWidth()) /
                               static_cast<float>(application->menuViewport->getActualHeight()));

    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // A state without a layout sets a null root, which takes the previous state's widgets off the
    // screen.
    context.setRootWindow(layout);
    if (layout != nullptr)
        layout->activate();
    // Read again on each entry so that bindings changed since the constructor ran take effect.
    Config::loadKeyBindings(keyBindings);
    focusFirst();
}

void AState::exit() {}

void AState::back()
{
    popState();
}

bool AState::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    if (application->window != nullptr && application->window->isClosed())
        return false;
    CEGUI::System::getSingleton().injectTimePulse(event.timeSinceLastFrame);
    countPingTime(event.timeSinceLastFrame);
    return true;
}

// Counts time only while there is a client with a token; otherwise the timer stands still and
// keeps its value.
void AState::countPingTime(float seconds)
{
    Network::IZELKClient* zelk = stateManager->getZelkClient();
    if (zelk == nullptr || zelk->token().empty())
        return;
    pingTimer += seconds;
    if (pingTimer >= PingPeriod)
    {
        zelk->ping();
        // Subtracting the period instead of resetting to zero carries the excess over, so pings do
        // not drift later with each frame. At most one is sent per call.
        pingTimer -= PingPeriod;
    }
}

// Reached through the GUI: keyReleased injects the key, CEGUI raises the layout's key-up event,
// and a screen that subscribed this handler goes back on "Cancel".
bool AState::onKeyUp(const CEGUI::EventArgs& args)
{
    const CEGUI::KeyEventArgs& keyArgs = static_cast<const CEGUI::KeyEventArgs&>(args);
    if (application->keyboard->fromCEGUIKey(keyArgs.scancode) == keyBindings["Cancel"])
        back();
    return true;
}

// Handles editing shortcuts and focus keys itself and passes the rest to the GUI. Shortcuts act on
// the active widget and are consumed even when there is none.
bool AState::keyPressed(Keyboard::Key key, bool alt, bool control, bool shift, bool system)
{
    (void)alt;
    (void)system;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::Window* active = layout != nullptr ? layout->getActiveChild() : nullptr;
    if (control && (key == Keyboard::C || key == Keyboard::X || key == Keyboard::V || key == Keyboard::A))
    {
        if (active == nullptr)
            return true;
        CEGUI::Clipboard& clipboard = *CEGUI::System::getSingleton().getClipboard();
        // The GUI would hand a masked field's text (a password) to the
        // clipboard in clear, where every other program can read it.
        auto* editbox = dynamic_cast<CEGUI::Editbox*>(active);
        const bool masked = editbox != nullptr && editbox->isTextMasked();
        // Pasting into a masked field and selecting its text are still allowed.
        if (masked && (key == Keyboard::C || key == Keyboard::X))
            return true;
        if (key == Keyboard::C)
            active->performCopy(clipboard);
        else if (key == Keyboard::X)
            active->performCut(clipboard);
        else if (key == Keyboard::V)
            active->performPaste(clipboard);
        else if (editbox != nullptr)
            editbox->setSelection(0, editbox->getText().length());
        return true;
    }
    switch (key)
    {
    case Keyboard::Tab:
        moveFocus(!shift);
        return true;
    case Keyboard::Up:
        moveFocus(false);
        return true;
    case Keyboard::Down:
        moveFocus(true);
        return true;
    // Left and Right leave the switch with break, not return, so the GUI receives them too, for
    // instance to move the caret in an edit box.
    case Keyboard::Left:
        changeValue(getFocusedWidget(), false);
        break;
    case Keyboard::Right:
        changeValue(getFocusedWidget(), true);
        break;
    default:
        break;
    }
    context.injectKeyDown(application->keyboard->toCEGUIKey(key));
    return true;
}

bool AState::keyReleased(Keyboard::Key key, bool alt, bool control, bool shift, bool system)
{
    (void)alt;
    (void)control;
    (void)shift;
    (void)system;
    // Confirming on release means that a held key, which repeats its press, triggers validate
    // once. The release is not passed on to the GUI.
    if (key == keyBindings["Enter"])
    {
        validate();
        return true;
    }
    CEGUI::System::getSingleton().getDefaultGUIContext().injectKeyUp(application->keyboard->toCEGUIKey(key));
    return true;
}

bool AState::textEntered(unsigned codePoint)
{
    CEGUI::System::getSingleton().getDefaultGUIContext().injectChar(codePoint);
    return true;
}

bool AState::mouseMoved(const sf::Vector2i& position)
{
    // Kept because mousePressed is given no position of its own.
    mousePosition = position;
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(static_cast<float>(position.x),
                                                                             static_cast<float>(position.y));
    return true;
}

bool AState::mousePressed(Mouse::Button button)
{
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Repeating the last position first makes the press land on the widget under the pointer even
    // if the GUI has had no move since.
    context.injectMousePosition(static_cast<float>(mousePosition.x), static_cast<float>(mousePosition.y));
    context.injectMouseButtonDown(application->mouse->toCEGUIButton(button));
    return true;
}

bool AState::mouseReleased(Mouse::Button button)
{
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseButtonUp(
        application->mouse->toCEGUIButton(button));
    return true;
}

// Overriding screens call this before they read the assignment, or they would see the devices as
// they were before the change.
void AState::gamepadConnected(unsigned id)
{
    application->controllerAssignment->onConnected(id);
}

void AState::gamepadDisconnected(unsigned id)
{
    application->controllerAssignment->onDisconnected(id);
}

void AState::gamepadChanged(unsigned id)
{
    // Only the first pad drives the menus.
    if (id != 0)
        return;
    IGamepad* pad = application->gamepadManager->get(0);
    if (pad == nullptr)
        return;
    // One change causes one action, and the first match wins: with Down and Confirm both held,
    // only the focus moves.
    if (pad->isDownPressed())
        moveFocus(true);
    else if (pad->isUpPressed())
        moveFocus(false);
    else if (pad->isConfirmPressed())
        validate();
    else if (pad->isCancelPressed())
        back();
    else if (pad->isRightPressed())
        changeValue(getFocusedWidget(), true);
    else if (pad->isLeftPressed())
        changeValue(getFocusedWidget(), false);
}

// Walks the widget tree and attaches sounds by widget type. It descends only into children of no
// listed type, so the inner parts of a combo box, such as its own button, do not add a second
// sound.
void AState::subscribeSounds(CEGUI::Window* element)
{
    SoundManager* sounds = application->soundManager;
    auto sound = [sounds](const char* name) {
        // The handler keeps only the two pointers, so names must be string literals and the sound
        // manager has to outlive the layout's events.
        return CEGUI::Event::Subscriber([sounds, name](const CEGUI::EventArgs&) {
            sounds->play(name, false, true, 0.0f, 0.0f, 0.0f);
            return true;
        });
    };
    for (size_t i = 0; i < element->getChildCount(); ++i)
    {
        CEGUI::Window* child = element->getChildAtIdx(i);
        if (dynamic_cast<CEGUI::PushButton*>(child) != nullptr)
        {
            child->subscribeEvent(CEGUI::PushButton::EventClicked, sound("Click"));
            child->subscribeEvent(CEGUI::Window::EventMouseEntersSurface, sound("Hover"));
        }
        else if (dynamic_cast<CEGUI::Combobox*>(child) != nullptr)
        {
            child->subscribeEvent(CEGUI::Combobox::EventListSelectionAccepted, sound("Click"));
            child->subscribeEvent(CEGUI::Window::EventMouseEntersSurface, sound("Hover"));
        }
        else if (dynamic_cast<CEGUI::ToggleButton*>(child) != nullptr)
        {
            child->subscribeEvent(CEGUI::Window::EventMouseClick, sound("Click"));
            child->subscribeEvent(CEGUI::Window::EventMouseEntersSurface, sound("Hover"));
        }
        else if (dynamic_cast<CEGUI::Slider*>(child) != nullptr)
        {
            child->subscribeEvent(CEGUI::Slider::EventValueChanged, sound("Slider"));
        }
        else if (dynamic_cast<CEGUI::ScrollablePane*>(child) != nullptr)
        {
            child->subscribeEvent(CEGUI::ScrollablePane::EventContentPaneScrolled, sound("Scroll"));
        }
        else
        {
            subscribeSounds(child);
        }
    }
}

/*
 * Opens a native SFML window and has the engine draw into its OpenGL context. The constructor and
 * recreate() share one path: open the window, make its context current, then pass its handle to
 * the engine. That order matters because the engine adopts the current context. After that, each
 * frame is cleared and presented by SFML with the engine's drawing in between.
 */
#include "Window.h"

#include <algorithm>
#include <cstdio>

#include <CEGUI/System.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/OpenGL.hpp>

#include "Application.h"
#include "ScissorReset.h"
#include "X11Support.h"

std::vector<sf::VideoMode> Window::fullscreenModes;

namespace
{
sf::ContextSettings contextSettings(int antiAliasing)
{
    sf::ContextSettings settings;
    // A level of 4 stays 4, while 0 and -1 both give 0; without the test, -1 would become a huge
    // unsigned number.
    settings.depthBits = 24;
    settings.stencilBits = 8;
    settings.antialiasingLevel = antiAliasing > 0 ? static_cast<unsigned>(antiAliasing) : 0;
    settings.majorVersion = 1;
    settings.minorVersion = 1;
    return settings;
}
}  // namespace

std::string getWindowHandleString(const sf::Window& window)
{
    // A 64-bit handle has at most 20 decimal digits, so 32 characters hold it with its terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(window.getSystemHandle()));
    return text;
}

Ogre::NameValuePairList Window::makeRenderWindowParams(int antiAliasing, const std::string& handle)
{
    Ogre::NameValuePairList params;
    params["currentGLContext"] = "true";
    params["macAPI"] = "cocoa";
    params["macAPICocoaUseNSView"] = "true";
    // Leaves buffer swapping to the owner of the context, here SFML's display().
    params["externalGLControl"] = "true";
    params["externalWindowHandle"] = handle;
    // The engine's lowest level here is 1, where SFML's is 0: a setting of 0 gives "1" here and 0
    // in contextSettings().
    params["FSAA"] = std::to_string(antiAliasing < 1 ? 1 : antiAliasing);
    return params;
}

Window::Window(Application* application, Ogre::Root* root, unsigned width, unsigned height, bool fullscreen,
               int antiAliasing)
    : application(application), root(root), fullscreen(fullscreen)
{
    // The display check comes first so that a missing display ends in an exception before SFML
    // tries to open a window.
    requireDisplay();
    installX11ErrorFilter();
    openNativeWindow(width, height, fullscreen, antiAliasing);

    // The engine binds to whatever context is current: it must be this window's.
    sfmlWindow->setActive(true);
    Ogre::NameValuePairList params = makeRenderWindowParams(antiAliasing, getWindowHandleString(*sfmlWindow));
    // In full screen, width and height now hold the desktop's size, because openNativeWindow()
    // changes them by reference.
    renderWindow = root->createRenderWindow("Korvane", width, height, fullscreen, &params);
    renderWindow->setVisible(true);
    scissorReset = std::make_unique<ScissorReset>(root);
}

Window::~Window()
{
    // The root must outlive this object: the listener leaves it first. Detaching takes the render
    // window off the engine's list before it is deleted, and the SFML window goes last because it
    // owns the context.
    scissorReset.reset();
    root->detachRenderTarget("Korvane");
    delete renderWindow;
    delete sfmlWindow;
}

void Window::openNativeWindow(unsigned& width, unsigned& height, bool fullscreen, int antiAliasing)
{
    sf::Uint32 style = sf::Style::Close;
    if (fullscreen)
    {
        // The requested size is ignored in full screen: asking for 1280x720 on a 1920x1080 desktop
        // gives 1920x1080, and the caller sees it.
        style = sf::Style::Fullscreen;
        sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
        width = desktop.width;
        height = desktop.height;
    }
    sf::VideoMode mode(width, height, 32);
    // An existing window object is reused, so pointers from getSFMLWindow() stay valid.
    if (sfmlWindow == nullptr)
        sfmlWindow = new sf::RenderWindow(mode, "Korvane", style, contextSettings(antiAliasing));
    else
        sfmlWindow->create(mode, "Korvane", style, contextSettings(antiAliasing));
    // SFML forgets the frame-rate limit whenever it creates a window, so a
    // rebuilt window would otherwise render as fast as it can.
    sfmlWindow->setFramerateLimit(60);
    // Window managers (and Xvfb without one) may place a new window partly
    // off the screen; the menus expect all of it on the desktop.
    if (!fullscreen)
        sfmlWindow->setPosition(sf::Vector2i(0, 0));
}

void Window::recreate(unsigned width, unsigned height, bool fullscreen, int antiAliasing)
{
    openNativeWindow(width, height, fullscreen, antiAliasing);
    sfmlWindow->setActive(true);
    Ogre::NameValuePairList params = makeRenderWindowParams(antiAliasing, getWindowHandleString(*sfmlWindow));
    // The native window and context are new, so the engine must let go of the old ones and bind
    // again. The same RenderWindow object is kept, as others may hold its pointer.
    renderWindow->destroy();
    renderWindow->create("Korvane", width, height, fullscreen, &params);
    renderWindow->setVisible(true);
    renderWindow->resize(width, height);

    CEGUI::System::getSingleton().notifyDisplaySizeChanged(
        CEGUI::Sizef(static_cast<float>(width), static_cast<float>(height)));
    this->fullscreen = fullscreen;

    // The menu's scene manager and camera must exist by now, so this cannot run before they are
    // made.
    Ogre::SceneManager* sceneManager = root->getSceneManager("MenuSceneManager");
    Ogre::RenderTarget* target = root->getRenderTarget("Korvane");
    Ogre::Camera* camera = sceneManager->getCamera("MenuCamera");
    target->removeAllViewports();
    // The old menuViewport was destroyed with the others; it must be replaced before anything uses
    // it.
    application->menuViewport = target->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    camera->setAspectRatio(static_cast<float>(application->menuViewport->getActualWidth()) /
                           static_cast<float>(application->menuViewport->getActualHeight()));
}

void Window::render()
{
    // Something (SFML's graphics module, a texture upload) may have made
    // another context current since the last frame.
    sfmlWindow->setActive(true);
    sfmlWindow->clear(sf::Color(0, 0, 0, 255));
    root->renderOneFrame();
    // The GUI renderer leaves a stale GL error behind every frame; SFML would
    // report it as its own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Also sleeps as needed to keep the limit of 60 frames a second, which paces the main loop.
    sfmlWindow->display();
}

bool Window::isClosed() const
{
    return renderWindow->isClosed();
}

std::pair<unsigned, unsigned> Window::getSize() const
{
    sf::Vector2u size = sfmlWindow->getSize();
    return {size.x, size.y};
}

bool Window::pollEvent(sf::Event& event)
{
    return sfmlWindow->pollEvent(event);
}

bool Window::hasFocus() const
{
    return sfmlWindow->hasFocus();
}

const std::vector<sf::VideoMode>& Window::getFullscreenModes()
{
    // An empty result is not remembered: the next call asks SFML again.
    if (fullscreenModes.empty())
    {
        fullscreenModes = sf::VideoMode::getFullscreenModes();
        // By area, 1280x720 (921600) comes before 1920x1080 (2073600). The stable sort keeps
        // SFML's order among modes of equal area, such as those differing in colour depth.
        std::stable_sort(fullscreenModes.begin(), fullscreenModes.end(),
                         [](const sf::VideoMode& a, const sf::VideoMode& b) {
                             return a.width * a.height < b.width * b.height;
                         });
    }
    return fullscreenModes;
}

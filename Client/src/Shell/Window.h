#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreCommon.h>
#include <SFML/Window/VideoMode.hpp>

namespace Ogre
{
class RenderWindow;
class Root;
}
namespace sf
{
class Event;
class RenderWindow;
class Window;
}
class Application;
class ScissorReset;

// The client's one window: SFML owns the native window, its OpenGL context
// and its events; the engine's render window "Korvane" renders into that
// same window and context, and SFML presents each frame.
class Window
{
public:
    Window(Application* application, Ogre::Root* root, unsigned width, unsigned height, bool fullscreen,
           int antiAliasing);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // New size, mode and anti-aliasing in place; rebuilds the menu viewport.
    void recreate(unsigned width, unsigned height, bool fullscreen, int antiAliasing);
    void render();
    bool isClosed() const;
    std::pair<unsigned, unsigned> getSize() const;
    bool pollEvent(sf::Event& event);
    bool isFullscreen() const { return fullscreen; }
    bool hasFocus() const;

    // Full-screen modes by ascending pixel count, read once per run.
    static const std::vector<sf::VideoMode>& getFullscreenModes();
    static Ogre::NameValuePairList makeRenderWindowParams(int antiAliasing, const std::string& handle);

    Ogre::RenderWindow* getRenderWindow() const { return renderWindow; }
    sf::RenderWindow* getSFMLWindow() const { return sfmlWindow; }

private:
    void openNativeWindow(unsigned& width, unsigned& height, bool fullscreen, int antiAliasing);

    Application* application;
    Ogre::Root* root;
    Ogre::RenderWindow* renderWindow = nullptr;
    sf::RenderWindow* sfmlWindow = nullptr;
    bool fullscreen;

    std::unique_ptr<ScissorReset> scissorReset;

    static std::vector<sf::VideoMode> fullscreenModes;
};

// The native handle of an SFML window as the decimal text the engine takes.
std::string getWindowHandleString(const sf::Window& window);

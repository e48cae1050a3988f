#pragma once

#include <memory>
#include <string>
#include <vector>

class Application;
class Autopilot;
class Game;
class NetworkHandler;
namespace Ogre
{
class Camera;
class Light;
class SceneNode;
class Viewport;
}

// A race controller in the game scene without the race screen: the window's
// viewport on "GameCamera", a chase point behind one ship, the static sky
// and a light standing in for the race screen's track lights. Frames are
// driven by hand: the autopilot, the controller's update, the camera, the
// window's render.
class RaceSceneDriver
{
public:
    // The application is built and its scene managers exist.
    explicit RaceSceneDriver(Application& application);
    // Deletes the controller before anything of the scene goes.
    ~RaceSceneDriver();

    RaceSceneDriver(const RaceSceneDriver&) = delete;
    RaceSceneDriver& operator=(const RaceSceneDriver&) = delete;

    // A local race; `extraPlayers` more ships join the race as
    // computer-driven players (not local). Runs every loading command and
    // returns the seconds they took.
    double loadLocal(unsigned seed, const std::vector<std::string>& names, unsigned extraPlayers = 0);
    // An online race on the handler's mirror; the last loading command tells
    // the server we are ready.
    double loadOnline(NetworkHandler* handler, unsigned seed);

    // One frame of dt seconds; with `drive` the autopilot steers every ship
    // of a local race (online: ours only, through the controller).
    void frame(float dt, bool drive = true);
    // The camera at the chase point of a ship: 15 behind, 4 above, looking
    // along its heading.
    void chase(unsigned playerId);

    Game& game() { return *controller; }
    Ogre::Viewport* viewport() const { return view; }
    // The window's pixels as 8-bit RGB, row by row from the top.
    std::vector<unsigned char> capture(unsigned& width, unsigned& height);
    void saveScreenshot(const std::string& path);

private:
    void renderUnpresented();
    double load(unsigned seed, const std::vector<std::string>& names, unsigned extraPlayers);

    Application& application;
    std::unique_ptr<Game> controller;
    std::unique_ptr<Autopilot> pilot;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    Ogre::Viewport* view = nullptr;
    Ogre::Light* light = nullptr;
    bool chasing = false;
    unsigned chased = 0;
};

#pragma once

#include <string>
#include <utility>
#include <vector>

#include <OgreColourValue.h>
#include <OgreCompositorInstance.h>

#include "ControlFactors.h"
#include "GameCamera.h"
#include "HUD.h"
#include "Movement.h"
#include "Shell/KeyBindings.h"

namespace CEGUI
{
class Window;
}
namespace Ogre
{
class Camera;
class Light;
class Viewport;
}
class Application;
class Game;
class IGameLogic;

// Everything of one local player in a race: its 3-D view with the speed
// effects, its chase camera, its head-up display, five spot lights that
// travel along the track with its ship, and the reading of its device into
// the ship's controls. Listens to its two speed compositors to feed them
// the current speed.
class GameViewport : public Ogre::CompositorInstance::Listener
{
public:
    static constexpr int LightCount = 5;
    // Lights are re-placed at most this often (seconds).
    static constexpr float LightPeriod = 0.2f;

    // `index`: local player 0 to 3. `deviceIndex` from the controller
    // assignment (0 first keyboard half, 1 second, 2 and up a controller).
    // The geometry is the view's place in the window, relative.
    GameViewport(Application* application, CEGUI::Window* hudContainer, unsigned index, int deviceIndex, Game* game,
                 bool online, Ogre::Camera* camera, Ogre::Viewport* viewport, float left, float top, float width,
                 float height);
    ~GameViewport() override;

    GameViewport(const GameViewport&) = delete;
    GameViewport& operator=(const GameViewport&) = delete;

    // Binds the engine camera and viewport, with the camera's and the speed
    // effects' compositors (again after the split views are rebuilt).
    void attach(Ogre::Camera* camera, Ogre::Viewport* viewport);
    // Lets go of the engine viewport before it is removed (its compositor
    // instances go with it), until the next attach.
    void detach();
    bool update(float dt);
    bool hasEnded() const { return ended; }
    // Reads the keys of korvane.cfg again: they may have been rebound on the
    // settings screen while the race waited in its pause menu.
    void reloadKeyBindings();

    float getLeft() const { return left; }
    float getTop() const { return top; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    Ogre::Viewport* getViewport() const { return viewport; }
    const GameCamera& getChaseCamera() const { return chaseCamera; }

    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

    // The suffix of a device's key bindings: "" for the first keyboard half,
    // else the device index + 1 ("Throttle2").
    static std::string bindingSuffix(int deviceIndex);

private:
    void updateRacing(float dt, const Movement& movement, bool wrongWay);
    void handleInput();
    void readKeyboard(float& throttle, float& brake, float& turn);
    void moveFreeCamera();
    bool held(const std::string& action);
    void placeLight(Ogre::Light* light, unsigned slot);
    void updateLights(float dt, const glm::vec3& shipPosition);
    void drawDebug(const Movement& movement);

    Application* application;
    unsigned index;
    Ogre::Camera* camera = nullptr;
    Ogre::Viewport* viewport = nullptr;
    GameCamera chaseCamera;
    KeyBindings keyBindings;
    Game* game;
    IGameLogic* gameLogic;
    ControlFactors controls;
    bool online;
    std::string suffix;
    unsigned playerId;
    HUD hud;
    bool ended = false;
    bool lookingBack = false;
    std::vector<std::pair<unsigned, Ogre::Light*>> lights;
    Ogre::ColourValue debugColour{0.9f, 0.9f, 0.9f, 0.4f};
    float lightTimer = 0.0f;
    bool freeCamera = false;
    Movement freeCameraPose{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
    bool freeCameraKeyDown = false;
    bool useBonusKeyDown = false;
    bool changeCameraKeyDown = false;
    float left, top, width, height;
    float speedFactor = 0.0f;
    Ogre::CompositorInstance* radialBlur = nullptr;
    Ogre::CompositorInstance* motionBlur = nullptr;
    bool finishSoundPlayed = false;
};

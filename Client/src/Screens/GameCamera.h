#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Ogre
{
class Camera;
class Viewport;
}
class ICameraView;
struct Movement;

// One player's chase camera. Three view modes (smoothed chase, nose view,
// fixed chase), a look-back view, and the player's fate: a fall freezes
// the view for half a second behind the "Fallen" effect, death freezes it
// for two seconds and then shows only what is meant for dead players
// (visibility 32), the finish blurs the view ("Gaussian Blur").
//
// The ship's frame: +x forward, +y up. The camera looks down its own -z.
class GameCamera
{
public:
    enum Mode
    {
        SmoothedChase = 0,
        NoseView = 1,
        FixedChase = 2,
    };

    static constexpr float FallFreeze = 0.5f;   // seconds
    static constexpr float DeathFreeze = 2.0f;  // seconds
    static constexpr unsigned DeadViewMask = 32;
    static constexpr float NearClipDistance = 5.0f;

    GameCamera();
    virtual ~GameCamera();

    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    void attach(Ogre::Camera* camera, Ogre::Viewport* viewport);
    void attach(std::unique_ptr<ICameraView> view);
    // Until the next attach the camera keeps its state but moves nothing.
    void detach();

    void update(float dt, const Movement& target);
    void setLookingBack(bool lookingBack) { this->lookingBack = lookingBack; }
    void nextMode() { mode = (mode + 1) % 3; }
    void onFallen();
    void onDead();
    void onFinished();

    const glm::vec3& getPosition() const { return position; }
    const glm::quat& getOrientation() const { return orientation; }
    int getMode() const { return mode; }
    float getFreezeTimer() const { return freezeTimer; }
    bool isDead() const { return dead; }
    bool isFinished() const { return finished; }

    // The share of the remaining distance that the smoothed chase closes in
    // one frame: the rate grows with the ship's speed, and a long frame
    // lands on the chase point instead of overshooting it.
    static float smoothing(float dt, float speed);

private:
    void setCompositor(const char* name, bool enabled);
    void place(float dt, const Movement& target);

    std::unique_ptr<ICameraView> view;
    bool snap = true;
    glm::vec3 position{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    bool lookingBack = false;
    int mode = SmoothedChase;
    float freezeTimer = 0.0f;
    bool dead = false;
    bool finished = false;
};

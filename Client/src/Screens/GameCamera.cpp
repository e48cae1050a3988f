/*
 * Turns a ship's movement into a camera pose each frame and hands it to the attached view. Events
 * set the flags and the freeze timer; update waits the timer out, then place picks the pose from
 * death, snap, mode and look-back, in that order. The flags live here and not in the view, so
 * attach can bring a new view to the same state.
 */
#include "GameCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "ICameraView.h"
#include "Movement.h"
#include "OgreCameraView.h"

namespace
{
const char* const fallenEffect = "Fallen";
const char* const finishEffect = "Gaussian Blur";

const glm::vec3 chaseOffset(-15.0f, 4.0f, 0.0f);
const glm::vec3 frontChaseOffset(15.0f, 4.0f, 0.0f);
const glm::vec3 lookAhead(15.0f, 0.0f, 0.0f);
const glm::vec3 deadPosition(-17.0f, 0.0f, 0.0f);
// The nose view sits half the ship's length forward, on top of its hull
// (the simulation's ship radius, 2.8 / 2).
const float noseForward = 8.5f / 1.7f;
const float noseHeight = 2.8f / 2.0f;

glm::quat yaw(float angle)
{
    return glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}

// The orientation of a camera looking along `direction` with `up` as its
// up vector; `fallback` when the two give no frame (zero or parallel).
glm::quat lookAlong(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback)
{
    // Checked first because normalizing a zero vector would give NaNs.
    if (glm::length(direction) < 1e-6f || glm::length(glm::cross(direction, up)) < 1e-6f)
        return fallback;
    return glm::quatLookAtRH(glm::normalize(direction), up);
}
}  // namespace

GameCamera::GameCamera() = default;

GameCamera::~GameCamera() = default;

void GameCamera::attach(Ogre::Camera* camera, Ogre::Viewport* viewport)
{
    attach(std::make_unique<OgreCameraView>(camera, viewport));
}

void GameCamera::attach(std::unique_ptr<ICameraView> newView)
{
    view = std::move(newView);
    // The effects have to be added to the new view before the lines below can enable them.
    view->setNearClipDistance(NearClipDistance);
    view->addCompositor(fallenEffect);
    view->addCompositor(finishEffect);
    // A new viewport (the split views are rebuilt after the settings screen)
    // must show what the old one showed.
    if (freezeTimer > 0.0f && (dead || !finished))
        setCompositor(fallenEffect, true);
    // During a death freeze the mask is left alone; place sets it once the timer has run out.
    if (freezeTimer <= 0.0f && dead)
        view->setVisibilityMask(DeadViewMask);
    if (finished)
        setCompositor(finishEffect, true);
    // The next unfrozen update jumps to the chase point instead of gliding there from an old
    // position.
    snap = true;
}

void GameCamera::detach()
{
    view.reset();
}

// Does nothing without a view; the callers still record their flags, from which attach restores
// the effect.
void GameCamera::setCompositor(const char* name, bool enabled)
{
    if (view)
        view->setCompositorEnabled(name, enabled);
}

void GameCamera::onFallen()
{
    setCompositor(fallenEffect, true);
    freezeTimer = FallFreeze;
    // Stays set through the freeze, so that update then removes the effect and place jumps to the
    // ship's new position.
    snap = true;
}

void GameCamera::onDead()
{
    // A repeated call must not start the two-second freeze again.
    if (dead)
        return;
    setCompositor(fallenEffect, true);
    freezeTimer = DeathFreeze;
    dead = true;
}

void GameCamera::onFinished()
{
    setCompositor(finishEffect, true);
    finished = true;
}

float GameCamera::smoothing(float dt, float speed)
{
    // At speed 250 the rate is 14, so a 0.02 s frame closes 0.28 of the distance; a 0.1 s frame
    // gives 1.4, clamped to 1.
    const float rate = speed / 500.0f * 20.0f + 4.0f;
    return std::clamp(dt * rate, 0.0f, 1.0f);
}

void GameCamera::update(float dt, const Movement& target)
{
    if (freezeTimer > 0.0f)
    {
        // The frame that uses up the timer still returns, so movement resumes on the following
        // one.
        freezeTimer -= dt;
        return;
    }
    if (snap)
        setCompositor(fallenEffect, false);
    place(dt, target);
    if (view)
        view->setPose(position, orientation);
}

void GameCamera::place(float dt, const Movement& target)
{
    const glm::vec3& p = target.position;
    const glm::quat& r = target.orientation;
    // A quarter turn about y takes the camera's -z onto the ship's +x; the opposite turn looks
    // backwards.
    const glm::quat chaseRotation = r * yaw(-glm::half_pi<float>());
    const glm::quat backRotation = r * yaw(glm::half_pi<float>());
    if (dead)
    {
        // From 17 units down the x axis the camera faces the origin, wherever the ship is.
        position = deadPosition;
        orientation = lookAlong(-deadPosition, glm::vec3(0.0f, 1.0f, 0.0f), orientation);
        if (view)
            view->setVisibilityMask(DeadViewMask);
    }
    else if (snap)
    {
        // One frame at the fixed chase point, whatever the mode; the selected mode takes over on
        // the next.
        position = p + r * chaseOffset;
        orientation = chaseRotation;
        snap = false;
    }
    else if (mode == SmoothedChase && !lookingBack)
    {
        const glm::vec3 up = chaseRotation * glm::vec3(0.0f, 1.0f, 0.0f);
        // Taken before the position moves, so the aim is from the previous frame's position.
        const glm::vec3 lookDirection = p + r * lookAhead - position;
        position += (p + r * chaseOffset - position) * smoothing(dt, glm::length(target.velocity));
        orientation = lookAlong(lookDirection, up, orientation);
    }
    else if (mode == NoseView)
    {
        const float forward = lookingBack ? -noseForward : noseForward;
        position = p + r * glm::vec3(forward, 0.0f, 0.0f) + r * glm::vec3(0.0f, noseHeight, 0.0f);
        orientation = lookingBack ? backRotation : chaseRotation;
    }
    else
    {
        position = p + r * (lookingBack ? frontChaseOffset : chaseOffset);
        orientation = lookingBack ? backRotation : chaseRotation;
    }
}

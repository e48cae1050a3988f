/*
 * Declares the Ogre-backed ICameraView, so callers can steer a camera through the interface alone.
 */
#pragma once

#include "ICameraView.h"

namespace Ogre
{
class Camera;
class Viewport;
}

// A chase camera's engine camera and viewport.
class OgreCameraView : public ICameraView
{
public:
    OgreCameraView(Ogre::Camera* camera, Ogre::Viewport* viewport);

    void setNearClipDistance(float distance) override;
    void addCompositor(const std::string& name) override;
    void setCompositorEnabled(const std::string& name, bool enabled) override;
    void setVisibilityMask(unsigned mask) override;
    void setPose(const glm::vec3& position, const glm::quat& orientation) override;

private:
    // Both pointers are borrowed: the class deletes neither, so camera and viewport have to
    // outlive it.
    Ogre::Camera* camera;
    Ogre::Viewport* viewport;
};

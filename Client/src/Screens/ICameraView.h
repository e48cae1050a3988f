#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The engine side of a chase camera: the camera it places and the
// viewport whose post-processing effects and visibility it switches.
class ICameraView
{
public:
    virtual ~ICameraView() = default;

    virtual void setNearClipDistance(float distance) = 0;
    // Appends a compositor to the viewport's chain, disabled.
    virtual void addCompositor(const std::string& name) = 0;
    virtual void setCompositorEnabled(const std::string& name, bool enabled) = 0;
    virtual void setVisibilityMask(unsigned mask) = 0;
    // World position; the camera looks down its own -z axis.
    virtual void setPose(const glm::vec3& position, const glm::quat& orientation) = 0;
};

#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Pose and motion of a race object (ship, bonus on the track, mine).
// Local axes: +X forward (thrust direction), +Y up, +Z = X x Y.
struct Movement
{
    // Identity orientation, zero extra vectors. There is deliberately no
    // default constructor: objects at rest are built from zeros.
    Movement(const glm::vec3& position, const glm::vec3& velocity, float yawRate);
    Movement(const Movement& other) = default;
    Movement& operator=(const Movement& other) = default;

    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 velocity;
    // Turning state; the race presentation banks the ship's model by it.
    float yawRate;
    // Carried along by every copy; nothing sets or reads them.
    std::array<glm::vec3, 6> extraVectors;
};

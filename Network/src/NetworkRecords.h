#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Network {

// Values handed between the transports and the code that uses them; the
// wire carries the Position, Vector3f and Quaternion messages instead.

struct Position
{
    Position(const glm::vec3& coord, const glm::quat& orientation) : coord(coord), orientation(orientation) {}
    virtual ~Position() {}

    glm::vec3 coord;
    glm::quat orientation;
};

struct Movement
{
    Movement(const glm::vec3& coord, const glm::quat& orientation, const glm::vec3& speed)
        : coord(coord), orientation(orientation), speed(speed)
    {
    }
    virtual ~Movement() {}

    glm::vec3 coord;
    glm::quat orientation;
    glm::vec3 speed;
};

// No pitch: the pitch input only travels from a client to the server.
struct MovementFactor
{
    MovementFactor(float turn, float thrust, float brake) : turn(turn), thrust(thrust), brake(brake) {}
    virtual ~MovementFactor() {}

    float turn;
    float thrust;
    float brake;
};

} // namespace Network

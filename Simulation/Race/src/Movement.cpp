/*
 * Builds an unrotated pose; glm's quaternion constructor takes w first, hence 1, 0, 0, 0.
 */
#include "Movement.h"

Movement::Movement(const glm::vec3& position, const glm::vec3& velocity, float yawRate)
    : position(position),
      orientation(1.0f, 0.0f, 0.0f, 0.0f),
      velocity(velocity),
      yawRate(yawRate)
{
    extraVectors.fill(glm::vec3(0.0f, 0.0f, 0.0f));
}

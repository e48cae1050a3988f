#pragma once

#include <glm/vec3.hpp>

#include "Movement.h"

// A local player's pending fall: set when the ship falls off the track,
// with its pose just before the fall; handed out once to the player's view.
struct FallenState
{
    bool fallen = false;
    Movement movement{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
};

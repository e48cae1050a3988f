#pragma once

#include <glm/vec3.hpp>

// Places the program's one 3-D audio listener (the sound library's global
// listener) at a position, facing a direction.
void placeAudioListener(const glm::vec3& position, const glm::vec3& direction);

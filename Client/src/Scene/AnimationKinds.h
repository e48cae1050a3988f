#pragma once

#include <vector>

class AAnimation;

// One prototype (id 0) of each of the thirteen animation kinds, in the
// order the factory registers them; the caller owns them.
std::vector<AAnimation*> createAnimationPrototypes();

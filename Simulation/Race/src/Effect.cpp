#include "Effect.h"

#include <atomic>

namespace
{
// Class-wide and never reset while the program runs.
std::atomic<int> nextEffectId{0};
}

Effect::Effect(int type, float seconds)
    : _type(type), _remaining(seconds), _id(nextEffectId.fetch_add(1))
{
}

void Effect::update(float dt)
{
    _remaining -= dt;
}

bool Effect::isFinished() const
{
    // A time left that is not a number counts as expired, so no effect
    // can stay for ever.
    return !(_remaining > 0.0f);
}

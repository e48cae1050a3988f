/*
 * Spreads a row of bonuses evenly over the track's width at one point of a chunk and has the
 * manager spawn each one.
 */
#include "BonusPatternRectangle.h"

#include "ARandomNumberGenerator.h"
#include "IBonusManager.h"
#include "Movement.h"
#include "TrackChunk.h"

BonusPatternRectangle::BonusPatternRectangle(ARandomNumberGenerator* random, IBonusManager* manager)
    : ABonusPattern(random), _manager(manager)
{
}

void BonusPatternRectangle::place(TrackChunk& chunk, float t)
{
    const int n = getRandom()->randInt(3, 5);
    const TrackProjection frame = chunk.transformAt(t);
    // The width is mapped to [-1, 1] and cut into n lanes: n = 4 gives a spacing of 0.5 and lane
    // middles at -0.75, -0.25, 0.25 and 0.75.
    const float spacing = 2.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
    {
        const float across = -1.0f + spacing / 2.0f + static_cast<float>(i) * spacing;
        const glm::vec3 offset(0.0f, 1.5f, across * frame.width / 2.0f);
        Movement movement(glm::vec3(0.0f), glm::vec3(0.0f), 0.0f);
        movement.orientation = frame.orientation;
        movement.position = frame.position + frame.orientation * offset;
        _manager->spawnRandomBonus(movement, chunk.getId());
    }
}

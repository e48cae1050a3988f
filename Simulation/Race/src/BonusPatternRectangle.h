#pragma once

#include "ABonusPattern.h"

class IBonusManager;

// One row of 3 or 4 bonuses straight across the track, each in the middle
// of its lane, 1.5 above the centre line.
class BonusPatternRectangle : public ABonusPattern
{
public:
    BonusPatternRectangle(ARandomNumberGenerator* random, IBonusManager* manager);

    void place(TrackChunk& chunk, float t) override;

private:
    IBonusManager* _manager;
};

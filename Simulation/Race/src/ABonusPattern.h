#pragma once

class ARandomNumberGenerator;
class TrackChunk;

// Placement of a group of bonuses on a chunk.
class ABonusPattern
{
public:
    explicit ABonusPattern(ARandomNumberGenerator* random) : _random(random) {}
    virtual ~ABonusPattern() = default;

    // Lays the group on the chunk at spline parameter t in [0, 1].
    virtual void place(TrackChunk& chunk, float t) = 0;

protected:
    ARandomNumberGenerator* getRandom() const { return _random; }

private:
    ARandomNumberGenerator* _random;
};

#pragma once

// Effect type codes. Code 3 is never created.
namespace EffectType
{
enum Type : int
{
    Frozen = 0,  // inputs read as 0, no thrust
    Boost = 1,   // thrust x (1 + 0.5 x number of Boost effects)
    MineHit = 2, // no thrust
    Shield = 4,  // radius x 1.5; decides who bounces in a ship contact
    Bump = 5,    // ship contact; read only by the presentation
};
}

// A timed state on a player.
class IEffect
{
public:
    virtual ~IEffect() = default;
    // Counts down by dt seconds.
    virtual void update(float dt) = 0;
    virtual bool isFinished() const = 0;
    virtual int getType() const = 0;
    // Seconds left.
    virtual float getRemaining() const = 0;
    virtual int getId() const = 0;
    virtual void setId(int id) = 0;
};

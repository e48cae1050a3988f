#pragma once

#include <string>

#include "ControlFactors.h"
#include "Movement.h"

class IBonus;
class IEffect;

// A racer as the rest of the system sees it.
class IPlayer
{
public:
    // Ship radius (a size of 2.8 halved); x 1.5 while shielded.
    static constexpr float SHIP_RADIUS = 2.8f / 2.0f;

    virtual ~IPlayer() = default;
    virtual int getId() const = 0;
    virtual const std::string& getName() const = 0;
    // Both forms give the same record; code that moves the ship writes it.
    virtual const Movement& getMovement() const = 0;
    virtual Movement& getMovement() = 0;
    virtual void setMovement(const Movement& movement) = 0;
    // All zero while Frozen.
    virtual const ControlFactors& getControls() const = 0;
    virtual float getSpecValue() const = 0;
    virtual float getThrustForce() const = 0;
    virtual float getMass() const = 0;
    virtual bool hasFinished() const = 0;
    virtual void setFinished(bool finished) = 0;
    // The rank the server reports; the simulation's own ranking is the logic's.
    virtual int getRank() const = 0;
    virtual void setRank(int rank) = 0;
    virtual void setControls(float turn, float thrust, float brake, float pitch) = 0;
    virtual void update(float dt) = 0;
    virtual IBonus* getBonus() const = 0;
    // The player owns the bonus from then on.
    virtual void setBonus(IBonus* bonus) = 0;
    virtual bool useBonus() = 0;
    virtual bool hasBonus() const = 0;
    virtual void requestBonusUse() = 0;
    virtual bool isBonusUseRequested() const = 0;
    virtual void kill() = 0;
    virtual bool isAlive() const = 0;
    // The player owns the effect from then on; null is ignored.
    virtual void addEffect(IEffect* effect) = 0;
    virtual bool hasEffect(int type) const = 0;
    virtual unsigned countEffects(int type) const = 0;
    virtual void respawn() = 0;
    virtual float getRadius() const = 0;
};

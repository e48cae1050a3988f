/*
 * Holds a racer's state and turns its timed effects into the controls, thrust and radius that
 * other code reads. Effects sit in an owned list beside a count per type code; addEffect, update
 * and clearEffects change both together, so the counts can answer for the list. A held bonus is
 * owned too, and is deleted when used, replaced or lost in a respawn.
 */
#include "Player.h"

#include <algorithm>

#include "Effect.h"
#include "IBonus.h"

namespace
{
// Reported while Frozen; never written.
const ControlFactors zeroControls;

constexpr float FROZEN_SECONDS = 1.0f;
constexpr float RESPAWN_SHIELD_SECONDS = 3.0f;
constexpr float SHIELD_RADIUS_FACTOR = 1.5f;
}

Player::Player(int id, const std::string& name)
    : _id(id),
      _name(name),
      _specs(0),
      _movement(glm::vec3(0.0f), glm::vec3(0.0f), 0.0f)
{
}

Player::~Player()
{
    delete _bonus;
    clearEffects();
}

void Player::setMovement(const Movement& movement)
{
    _movement = movement;
}

const ControlFactors& Player::getControls() const
{
    // The stored inputs are kept and show again once the effect ends.
    if (hasEffect(EffectType::Frozen))
        return zeroControls;
    return _controls;
}

float Player::getSpecValue() const
{
    return _specs.getSpecValue();
}

float Player::getThrustForce() const
{
    if (hasEffect(EffectType::Frozen) || hasEffect(EffectType::MineHit))
        return 0.0f;
    // Two Boost effects give 1 + 0.5 x 2 = 2 times the ship's force.
    return _specs.getThrustForce() * (1.0f + 0.5f * static_cast<float>(countEffects(EffectType::Boost)));
}

float Player::getMass() const
{
    return _specs.getMass();
}

void Player::setControls(float turn, float thrust, float brake, float pitch)
{
    _controls.setTurn(turn);
    _controls.setThrust(thrust);
    _controls.setBrake(brake);
    _controls.setPitch(pitch);
}

void Player::update(float dt)
{
    // A request lasts only until the next update, so it must be read before this runs.
    _bonusUseRequested = false;
    for (IEffect* effect : _effects)
        effect->update(dt);
    // A partition keeps the finished pointers intact at the tail for deletion; std::remove_if
    // would leave unspecified values there.
    auto finished = std::stable_partition(_effects.begin(), _effects.end(),
                                          [](const IEffect* e) { return !e->isFinished(); });
    for (auto it = finished; it != _effects.end(); ++it)
    {
        countEffect(**it, -1);
        delete *it;
    }
    _effects.erase(finished, _effects.end());
}

void Player::setBonus(IBonus* bonus)
{
    // Setting the held bonus again must not delete it.
    if (bonus == _bonus)
        return;
    // Every caller gives a bonus only to a player holding none; should a
    // second one arrive anyway, the player owns exactly one.
    delete _bonus;
    _bonus = bonus;
}

bool Player::useBonus()
{
    if (_bonus == nullptr)
        return false;
    IBonus* bonus = _bonus;
    // The bonus is still held while its effect runs, and is deleted only afterwards.
    bonus->use(*this);
    _bonus = nullptr;
    delete bonus;
    return true;
}

void Player::addEffect(IEffect* effect)
{
    if (effect == nullptr)
        return;
    _effects.push_back(effect);
    countEffect(*effect, +1);
}

void Player::countEffect(const IEffect& effect, int delta)
{
    const int type = effect.getType();
    // A delta of -1 relies on unsigned wrap-around: 3 + 4294967295 gives 2.
    if (type >= 0 && type < COUNTED_TYPES)
        _typeCounts[type] += static_cast<unsigned>(delta);
}

bool Player::hasEffect(int type) const
{
    if (type >= 0 && type < COUNTED_TYPES)
        return _typeCounts[type] != 0;
    // Codes outside 0 to 7 have no count, so the list is searched.
    for (const IEffect* effect : _effects)
        if (effect->getType() == type)
            return true;
    return false;
}

unsigned Player::countEffects(int type) const
{
    if (type >= 0 && type < COUNTED_TYPES)
        return _typeCounts[type];
    unsigned count = 0;
    for (const IEffect* effect : _effects)
        if (effect->getType() == type)
            ++count;
    return count;
}

// Leaves exactly two effects: 1 second Frozen within 3 seconds of Shield. Pose, finish and alive
// flags are untouched.
void Player::respawn()
{
    delete _bonus;
    _bonus = nullptr;
    clearEffects();
    addEffect(new Effect(EffectType::Frozen, FROZEN_SECONDS));
    addEffect(new Effect(EffectType::Shield, RESPAWN_SHIELD_SECONDS));
}

float Player::getRadius() const
{
    if (hasEffect(EffectType::Shield))
        return SHIP_RADIUS * SHIELD_RADIUS_FACTOR;
    return SHIP_RADIUS;
}

void Player::clearEffects()
{
    for (IEffect* effect : _effects)
        delete effect;
    _effects.clear();
    // Without this, hasEffect would still report the deleted effects.
    _typeCounts.fill(0);
}

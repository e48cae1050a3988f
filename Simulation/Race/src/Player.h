#pragma once

#include <array>
#include <string>
#include <vector>

#include "ControlFactors.h"
#include "IPlayer.h"
#include "Movement.h"
#include "ShipSpecs.h"

// The one racer implementation. Owns its held bonus and its effects.
// No lock of its own: used by the thread that runs the race.
class Player : public IPlayer
{
public:
    Player(int id, const std::string& name);
    ~Player() override;

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int getId() const override { return _id; }
    const std::string& getName() const override { return _name; }
    const Movement& getMovement() const override { return _movement; }
    Movement& getMovement() override { return _movement; }
    void setMovement(const Movement& movement) override;
    const ControlFactors& getControls() const override;
    float getSpecValue() const override;
    float getThrustForce() const override;
    float getMass() const override;
    bool hasFinished() const override { return _finished; }
    void setFinished(bool finished) override { _finished = finished; }
    int getRank() const override { return _rank; }
    void setRank(int rank) override { _rank = rank; }
    void setControls(float turn, float thrust, float brake, float pitch) override;
    void update(float dt) override;
    IBonus* getBonus() const override { return _bonus; }
    void setBonus(IBonus* bonus) override;
    bool useBonus() override;
    bool hasBonus() const override { return _bonus != nullptr; }
    void requestBonusUse() override { _bonusUseRequested = true; }
    bool isBonusUseRequested() const override { return _bonusUseRequested; }
    void kill() override { _alive = false; }
    bool isAlive() const override { return _alive; }
    void addEffect(IEffect* effect) override;
    bool hasEffect(int type) const override;
    unsigned countEffects(int type) const override;
    void respawn() override;
    float getRadius() const override;

    const std::vector<IEffect*>& getEffects() const { return _effects; }

private:
    void clearEffects();
    void countEffect(const IEffect& effect, int delta);

    // Effects by type code, kept with the list: the motion law asks for them
    // many times per step (every ship contact adds a Bump to both ships).
    static constexpr int COUNTED_TYPES = 8;

    int _id;
    std::string _name;
    ShipSpecs _specs;
    IBonus* _bonus = nullptr;
    std::vector<IEffect*> _effects;
    Movement _movement;
    ControlFactors _controls;
    bool _finished = false;
    int _rank = 0;
    bool _alive = true;
    bool _bonusUseRequested = false;
    std::array<unsigned, COUNTED_TYPES> _typeCounts{};
};

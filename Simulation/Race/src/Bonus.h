#pragma once

#include <string>

#include "IBonus.h"
#include "Movement.h"

class IGameLogic;
class IPlayer;

// Base of the four bonus kinds.
class Bonus : public IBonus
{
public:
    // The id comes from a class-wide counter, never reset while the program runs.
    Bonus(const std::string& name, IGameLogic* logic);

    const std::string& getName() const override { return _name; }
    void setMovement(const Movement& movement) override { _movement = movement; }
    const Movement& getMovement() const override { return _movement; }
    void use(IPlayer& player) override;
    bool isTaken() const override { return _taken; }
    int getType() const override { return _type; }
    int getSecondCode() const override { return _secondCode; }
    int getId() const override { return _id; }
    void setId(int id) override { _id = id; }
    int getChunkId() const override { return _chunkId; }
    void setChunkId(int chunkId) override { _chunkId = chunkId; }

protected:
    // No kind.
    static constexpr int NO_TYPE = 6;

    std::string _name;
    Movement _movement;
    bool _taken = false;
    int _id;
    int _chunkId = -1;
    IGameLogic* _logic;
    int _type = NO_TYPE;
    int _secondCode = 0;
    IPlayer* _user = nullptr;
};

// Adds a Boost effect of 7 s to the user.
class BonusBoost : public Bonus
{
public:
    explicit BonusBoost(IGameLogic* logic);
    void apply() override;
};

// Adds a Shield effect of 10 s to the user.
class BonusShield : public Bonus
{
public:
    explicit BonusShield(IGameLogic* logic);
    void apply() override;
};

// Drops a mine behind the user, in an authoritative logic only (the
// mirror's mine arrives as its own message).
class BonusMine : public Bonus
{
public:
    explicit BonusMine(IGameLogic* logic);
    void apply() override;
};

// No effect in the simulation; listeners see the use.
class BonusSeeFarther : public Bonus
{
public:
    explicit BonusSeeFarther(IGameLogic* logic);
    void apply() override;
};

#pragma once

#include <string>

#include "Movement.h"

class IPlayer;

// Bonus type codes, as sent on the wire and given to IBonusManager::createBonus.
namespace BonusType
{
enum Type : int
{
    Boost = 0,
    Shield = 1,
    Mine = 2,
    SeeFarther = 3,
};
constexpr int COUNT = 4;
}

// A pick-up lying on the track, or held by the player that took it.
class IBonus
{
public:
    // Pick-up distance constant (6 halved), also used by the bonus graphic.
    static constexpr float RADIUS = 6.0f / 2.0f;

    virtual ~IBonus() = default;
    virtual const std::string& getName() const = 0;
    virtual void setMovement(const Movement& movement) = 0;
    virtual const Movement& getMovement() const = 0;
    // Marks the bonus taken and applies its kind's effect to the player.
    virtual void use(IPlayer& player) = 0;
    virtual bool isTaken() const = 0;
    virtual int getType() const = 0;
    // Model number: the client shows "Bonus<secondCode>.mesh".
    virtual int getSecondCode() const = 0;
    virtual int getId() const = 0;
    virtual void setId(int id) = 0;
    // -1 until placed on a chunk.
    virtual int getChunkId() const = 0;
    virtual void setChunkId(int chunkId) = 0;
    // The kind's effect on the player that used the bonus.
    virtual void apply() = 0;
};

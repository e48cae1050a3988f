#pragma once

#include <functional>
#include <vector>

class IBonus;
class TrackChunk;
struct Movement;

// The bonuses lying on the track of one race. Every operation but
// getBonuses and placePattern takes the manager's mutex (not re-entrant),
// events included.
class IBonusManager
{
public:
    using BonusOperation = std::function<void(IBonus&)>;

    virtual ~IBonusManager() = default;
    // A bonus of the given type (0-3) with the given id, listed and
    // announced. Returns null, listing nothing, for any other type.
    virtual IBonus* createBonus(unsigned id, int type, const Movement& movement, int chunkId) = 0;
    virtual IBonus* spawnRandomBonus(const Movement& movement, int chunkId) = 0;
    // With notify, onBonusRemoved is raised while the bonus is still listed.
    // A bonus removed without notify is handed to whoever took it.
    virtual bool removeBonus(int id, bool notify) = 0;
    // For the thread that runs the race.
    virtual const std::vector<IBonus*>& getBonuses() const = 0;
    virtual void forEachBonus(BonusOperation operation) = 0;
    virtual bool applyToBonus(int id, BonusOperation operation) = 0;
    // Lays a group of bonuses on the chunk at `position` in [0, 1].
    virtual void placePattern(TrackChunk& chunk, float position) = 0;
};

#pragma once

#include <cstddef>
#include <functional>
#include <string>

class IBonus;
class IPlayer;
class Mine;
struct Movement;

// The players of one race. The only place where a player's fate changes in
// a way listeners hear about.
//
// Locking: the operations marked "locks" take the manager's mutex (not
// re-entrant) for their whole run; the others do not and are meant for code
// already inside a forEachPlayer pass or holding a player it was handed.
class IPlayerManager
{
public:
    using PlayerOperation = std::function<void(IPlayer&)>;

    virtual ~IPlayerManager() = default;
    // Locks. Id = folded 64-bit FNV-1a hash of the name.
    virtual IPlayer* addPlayer(const std::string& name) = 0;
    // Locks. No check for an existing id or name.
    virtual IPlayer* addPlayer(int id, const std::string& name) = 0;
    // Locks. Stops listing the first player with that id; the object stays
    // valid (rankings may still refer to it) until the manager is destroyed.
    virtual bool removePlayer(int id) = 0;
    // Locks. Only a living player is killed and reported.
    virtual void killPlayer(IPlayer& player) = 0;
    virtual void finishPlayer(IPlayer& player) = 0;
    // Locks.
    virtual std::size_t getPlayerCount() = 0;
    // Locks. Exact, case-sensitive comparison.
    virtual bool hasPlayerNamed(const std::string& name) = 0;
    // Locks for the whole pass; players in order of addition.
    virtual void forEachPlayer(PlayerOperation operation) = 0;
    // The same pass without the lock, for code inside a forEachPlayer pass.
    virtual void forEachPlayerUnlocked(PlayerOperation operation) = 0;
    // Locks; calls the operation on the first player with that id.
    virtual bool applyToPlayer(int id, PlayerOperation operation) = 0;
    virtual void takeBonus(IPlayer& player, IBonus& bonus) = 0;
    virtual void useBonus(IPlayer& player) = 0;
    virtual void mineCollision(IPlayer& player, const Mine& mine) = 0;
    virtual void playersCollided(IPlayer& first, IPlayer& second) = 0;
    virtual void playerFell(IPlayer& player, const Movement& before) = 0;
};

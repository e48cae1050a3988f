#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "IPlayerManager.h"

class IGameLogic;

// The players of one race; see IPlayerManager for the locking rules.
class PlayerManager : public IPlayerManager
{
public:
    explicit PlayerManager(IGameLogic* logic);
    ~PlayerManager() override;

    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    // Folded 64-bit FNV-1a of the name's bytes, low 32 bits as a signed int.
    static int idFromName(const std::string& name);

    IPlayer* addPlayer(const std::string& name) override;
    IPlayer* addPlayer(int id, const std::string& name) override;
    bool removePlayer(int id) override;
    void killPlayer(IPlayer& player) override;
    void finishPlayer(IPlayer& player) override;
    std::size_t getPlayerCount() override;
    bool hasPlayerNamed(const std::string& name) override;
    void forEachPlayer(PlayerOperation operation) override;
    void forEachPlayerUnlocked(PlayerOperation operation) override;
    bool applyToPlayer(int id, PlayerOperation operation) override;
    void takeBonus(IPlayer& player, IBonus& bonus) override;
    void useBonus(IPlayer& player) override;
    void mineCollision(IPlayer& player, const Mine& mine) override;
    void playersCollided(IPlayer& first, IPlayer& second) override;
    void playerFell(IPlayer& player, const Movement& before) override;

private:
    IPlayer* addPlayerLocked(int id, const std::string& name);

    IGameLogic* _logic;
    std::deque<IPlayer*> _players;
    // Players taken out by removePlayer: the logic's ranking and its lists
    // of finished and killed players may still refer to them.
    std::vector<IPlayer*> _removed;
    std::mutex _mutex;
};

#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "IBonusManager.h"

class ABonusPattern;
class ARandomNumberGenerator;
class IGameLogic;

// The bonuses lying on the track of one race.
class BonusManager : public IBonusManager
{
public:
    // `reduced`: only Boost and See Farther (a local race with one player).
    BonusManager(IGameLogic* logic, ARandomNumberGenerator* random, bool reduced);
    ~BonusManager() override;

    BonusManager(const BonusManager&) = delete;
    BonusManager& operator=(const BonusManager&) = delete;

    IBonus* createBonus(unsigned id, int type, const Movement& movement, int chunkId) override;
    IBonus* spawnRandomBonus(const Movement& movement, int chunkId) override;
    bool removeBonus(int id, bool notify) override;
    const std::vector<IBonus*>& getBonuses() const override { return _bonuses; }
    void forEachBonus(BonusOperation operation) override;
    bool applyToBonus(int id, BonusOperation operation) override;
    void placePattern(TrackChunk& chunk, float position) override;

private:
    std::vector<std::unique_ptr<ABonusPattern>> _patterns;
    IGameLogic* _logic;
    ARandomNumberGenerator* _random;
    bool _reduced;
    std::mutex _mutex;
    std::vector<IBonus*> _bonuses;
    // Bonuses removed with their chunk: nobody holds them, but listeners may
    // have been handed them; released with the manager.
    std::vector<IBonus*> _discarded;
};

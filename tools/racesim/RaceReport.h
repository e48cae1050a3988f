#pragma once

#include <cstdint>
#include <ostream>

#include "IGameLogicListener.h"

class IGameLogic;

// Prints every race event as one line, stamped with the tick it happened in.
class RaceReport : public IGameLogicListener
{
public:
    explicit RaceReport(std::ostream& out) : _out(out) {}

    void setTick(std::uint64_t tick) { _tick = tick; }
    std::uint64_t getEventCount() const { return _events; }

    void onCountdown(int remaining) override;
    void onBonusCreated(const IBonus& bonus) override;
    void onBonusRemoved(const IBonus& bonus) override;
    void onPlayerTookBonus(const IPlayer& player, const IBonus& bonus) override;
    void onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus) override;
    void onMineSpawned(const Mine& mine) override;
    void onMineCollision(const IPlayer& player, const Mine& mine) override;
    void onMineRemoved(const Mine& mine) override;
    void onPlayerDied(const IPlayer& player) override;
    void onChunkRemoved(unsigned chunkId) override;
    void onPlayerFell(const IPlayer& player, const Movement& before) override;
    void onPlayerFinished(const IPlayer& player) override;
    void onPlayersCollided(const IPlayer& first, const IPlayer& second) override;
    void onGameStarted() override;

private:
    std::ostream& line();

    std::ostream& _out;
    std::uint64_t _tick = 0;
    std::uint64_t _events = 0;
};

// FNV-1a over the final state: every player's pose and flags, the ranking,
// the state and the track.
std::uint64_t hashRace(IGameLogic& logic, std::uint64_t eventCount);

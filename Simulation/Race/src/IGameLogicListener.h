#pragma once

class IBonus;
class IPlayer;
class Mine;
struct Movement;

// Everything that happens in a race. Events are delivered synchronously on
// the thread that runs the race, with the logic's listener mutex held and
// usually the raising manager's lock too: a listener must not add or remove
// listeners, raise events, or call a locking manager operation whose lock
// its caller holds (use IPlayerManager::forEachPlayerUnlocked to read players).
class IGameLogicListener
{
public:
    virtual ~IGameLogicListener() = default;
    virtual void onCountdown(int remaining) = 0;
    virtual void onBonusCreated(const IBonus& bonus) = 0;
    virtual void onBonusRemoved(const IBonus& bonus) = 0;
    virtual void onPlayerTookBonus(const IPlayer& player, const IBonus& bonus) = 0;
    virtual void onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus) = 0;
    virtual void onMineSpawned(const Mine& mine) = 0;
    virtual void onMineCollision(const IPlayer& player, const Mine& mine) = 0;
    // The mine is valid only during the call.
    virtual void onMineRemoved(const Mine& mine) = 0;
    virtual void onPlayerDied(const IPlayer& player) = 0;
    virtual void onChunkRemoved(unsigned chunkId) = 0;
    // `before` is the pose at the start of the step; valid only during the call.
    virtual void onPlayerFell(const IPlayer& player, const Movement& before) = 0;
    virtual void onPlayerFinished(const IPlayer& player) = 0;
    virtual void onPlayersCollided(const IPlayer& first, const IPlayer& second) = 0;
    virtual void onGameStarted() = 0;
};

#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameLogic.h"
#include "IGameLogicListener.h"
#include "Movement.h"
#include "RacePhysics.h"
#include "Track.h"
#include "WELL512Random.h"

class IGameLogic;
class IPlayer;
class IPlayerManager;

// Records every event as one text line with its payload.
class RecordingListener : public IGameLogicListener
{
public:
    explicit RecordingListener(std::string tag = "") : tag(std::move(tag)) {}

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

    // Lines starting with the given event name.
    std::vector<std::string> named(const std::string& event) const;
    std::size_t count(const std::string& event) const { return named(event).size(); }

    std::string tag;
    std::vector<std::string> events;
    // Called inside onCountdown, for tests that look at the logic then.
    IGameLogic* logic = nullptr;
    std::vector<int> statesAtCountdown;
    std::vector<Movement> fellBefore;
};

// A straight, level track along +X: chunk k spans x from 200k - 100 to
// 200k + 100, width 48, the centre line at y = 0.
std::unique_ptr<Track> makeStraightTrack(int chunkCount);

// The movement of a ship resting `height` above the centre line of the
// chunk at parameter t, facing along the track.
Movement restingOn(const Track& track, int chunkId, float t, float height = 1.0f);

// The angle of a ship's forward axis in the track plane of the straight test
// track, from +X towards +Z (where a positive turn steers).
float headingOf(const Movement& movement);

// A logic's managers and a motion law of their own over a straight test
// track (see makeStraightTrack), with a listener that records every event.
struct PhysicsRig
{
    explicit PhysicsRig(int chunkCount = 6);
    ~PhysicsRig();

    IPlayer& addShip(const std::string& name, const Movement& at);

    GameLogic logic;
    RecordingListener listener;
    std::unique_ptr<Track> track;
    RacePhysics physics;
    IPlayerManager& players;
};

// A WELL512 whose draws, once armed, come from a script instead: the track
// is generated from the seed as usual, then the race draws what the test
// wrote. A draw beyond the script gives 0 and is counted.
class ScriptedRandom : public WELL512Random
{
public:
    void arm() { _armed = true; }
    void push(const std::vector<int>& values) { _script.insert(_script.end(), values.begin(), values.end()); }
    int next() override;

    std::size_t scriptedDraws() const { return _scriptedDraws; }
    std::size_t unscriptedDraws() const { return _unscriptedDraws; }
    std::size_t left() const { return _script.size(); }

private:
    bool _armed = false;
    std::deque<int> _script;
    std::size_t _scriptedDraws = 0;
    std::size_t _unscriptedDraws = 0;
};

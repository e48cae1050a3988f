#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Countdown.h"
#include "IGameLogic.h"

class ARandomNumberGenerator;
class BonusManager;
class MineManager;
class PlayerManager;
class RacePhysics;
class TrackChunk;

// One race. Three roles, chosen by the two constructor flags:
//   local race in the client   authoritative = true,  singlePlayer = (one local player)
//   client's online mirror     authoritative = false, singlePlayer = false
//   server's race              authoritative = true,  singlePlayer = false
// The mirror runs the motion law, falls, finishes and chunk removal itself,
// but never spawns bonuses, drops mines or applies contacts: those arrive as
// network events applied to its managers.
//
// Threads: update, start, generateTrack and setPaused run on the thread that
// owns the race. Another thread may add and remove players through the
// player manager. Lock order: player manager before bonus or mine manager;
// the state and listener mutexes are never held while taking a manager lock,
// except that events are delivered under the listener mutex.
class GameLogic : public IGameLogic, public CountdownListener
{
public:
    // The race draws from a WELL512Random of its own.
    GameLogic(bool authoritative, bool singlePlayer);
    // The race draws from the given generator instead (tests script the
    // draws with it); generateTrack seeds it like the WELL512.
    GameLogic(bool authoritative, bool singlePlayer, std::unique_ptr<ARandomNumberGenerator> random);
    ~GameLogic() override;

    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    IGameLogic* clone() override;
    void generateTrack(int seed) override;
    void start(int warmUpSeconds) override;
    void setPaused(bool paused) override;
    void update(float dt) override;
    IPlayerManager* getPlayerManager() override;
    IBonusManager* getBonusManager() override;
    IMineManager* getMineManager() override;
    const Track* getTrack() const override;
    Track* getTrack() override;
    int getSeed() const override;
    bool isAuthoritative() const override;
    State getState() const override;
    void addKilledPlayer(IPlayer& player) override;
    void addFinishedPlayer(IPlayer& player) override;
    const Ranking& getRanking() const override;
    void addListener(IGameLogicListener* listener) override;
    void removeListener(IGameLogicListener* listener) override;
    void notifyListeners(ListenerCall call) override;
    bool setPlayerInput(int playerId, float turn, float thrust, float brake, float pitch) override;

    // Warm-up countdown: n, n - 1, ..., 1, then 0 (Racing), -1, -2.
    bool onCountdown(int remaining) override;

    const std::list<IPlayer*>& getFinishedPlayers() const { return _finishedPlayers; }
    const std::list<IPlayer*>& getKilledPlayers() const { return _killedPlayers; }

    // Orders ranking entries: higher chunk first, then higher progress.
    // A strict weak order for any values (a progress that is not a number
    // ranks last within its chunk).
    static bool compareRanking(const RankingEntry& a, const RankingEntry& b);

private:
    void setState(State state);
    void placePlayers();
    void updateRanking();
    void endRace();
    void spawnBonusesAhead();
    void removeChunksBehind();
    std::optional<std::uint32_t> getChunkIdOfPlayer(const IPlayer& player) const;
    float drawNormal(float mean, float deviation);

    const bool _authoritative;
    const bool _singlePlayer;

    mutable std::mutex _stateMutex;
    State _state = Created;
    State _savedState = Created;

    std::unique_ptr<ARandomNumberGenerator> _random;
    std::unique_ptr<Track> _track;
    int _seed = 0;
    Countdown _countdown{0, nullptr};
    std::unique_ptr<PlayerManager> _playerManager;
    std::unique_ptr<BonusManager> _bonusManager;
    std::unique_ptr<MineManager> _mineManager;
    std::unique_ptr<RacePhysics> _physics;
    std::uint32_t _lastBonusChunk = 0;
    std::uint32_t _removalMark = 0;

    mutable std::mutex _listenerMutex;
    std::vector<IGameLogicListener*> _listeners;

    float _bonusTimer = 0.0f;
    Ranking _ranking;
    std::list<IPlayer*> _finishedPlayers;
    std::list<IPlayer*> _killedPlayers;

    // Chunks that left the track: the client's scene may still animate them,
    // and the physics world's bodies point into their geometry.
    std::vector<std::unique_ptr<TrackChunk>> _removedChunks;
    // Tracks replaced by a second generateTrack, kept for the same reason.
    std::vector<std::unique_ptr<Track>> _retiredTracks;
};

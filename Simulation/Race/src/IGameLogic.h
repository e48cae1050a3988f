#pragma once

#include <deque>
#include <functional>

#include "RankingEntry.h"

class IBonusManager;
class IGameLogicListener;
class IMineManager;
class IPlayer;
class IPlayerManager;
class Track;

// One race, as the rest of the system drives it.
class IGameLogic
{
public:
    // The race's states; other code compares the numbers (0, 1 and 4).
    // Reachable as GameLogic::State as well.
    enum State : int
    {
        Created = 0,
        TrackReady = 1,
        WarmUp = 2,
        Racing = 3,
        Ended = 4,
        Paused = 5,
    };

    using ListenerCall = std::function<void(IGameLogicListener&)>;
    using Ranking = std::deque<RankingEntry>;

    virtual ~IGameLogic() = default;
    // A fresh logic with the same flags, players (same ids and names) and
    // listeners; the caller owns it.
    virtual IGameLogic* clone() = 0;
    virtual void generateTrack(int seed) = 0;
    virtual void start(int warmUpSeconds) = 0;
    virtual void setPaused(bool paused) = 0;
    // dt in seconds.
    virtual void update(float dt) = 0;
    virtual IPlayerManager* getPlayerManager() = 0;
    virtual IBonusManager* getBonusManager() = 0;
    virtual IMineManager* getMineManager() = 0;
    virtual const Track* getTrack() const = 0;
    virtual Track* getTrack() = 0;
    virtual int getSeed() const = 0;
    virtual bool isAuthoritative() const = 0;
    virtual State getState() const = 0;
    virtual void addKilledPlayer(IPlayer& player) = 0;
    virtual void addFinishedPlayer(IPlayer& player) = 0;
    // Leader first; rebuilt by every racing update. For the race's thread.
    virtual const Ranking& getRanking() const = 0;
    // Listeners are not owned; a listener may be registered more than once.
    virtual void addListener(IGameLogicListener* listener) = 0;
    // Removes every entry equal to the listener.
    virtual void removeListener(IGameLogicListener* listener) = 0;
    // Calls `call` on every listener in registration order, under the
    // listener mutex (not re-entrant).
    virtual void notifyListeners(ListenerCall call) = 0;
    // Only while Racing; false when not racing or no such player.
    virtual bool setPlayerInput(int playerId, float turn, float thrust, float brake, float pitch) = 0;
};

/*
 * Runs one server connection on its own thread and carries what arrives there to the main thread.
 * connect starts the thread, which opens the connection and then lets a timer call onTimeout; each
 * call receives waiting messages and so triggers the handlers below. Player list changes go
 * straight into the logic under _logicMutex, while race messages become events that wait in
 * _gameEvents until the main thread calls applyGameEvents. stop clears the running flag and joins
 * the thread, and must come before the logic is destroyed.
 */
#include "Runtime/NetworkHandler.h"

#include "ControlFactors.h"
#include "GameLogic.h"
#include "IPlayerManager.h"
#include "Movement.h"
#include "NetworkRecords.h"
#include "Runtime/EventBonusCreated.h"
#include "Runtime/EventBonusTaken.h"
#include "Runtime/EventBonusUsed.h"
#include "Runtime/EventMineCollision.h"
#include "Runtime/EventMineSpawned.h"
#include "Runtime/EventPlayerInformations.h"
#include "Runtime/EventWarmUpTime.h"

namespace
{

const float PollPeriodMs = 50.0f;

// Builds a movement with zero velocity for things that stay where they are put; bonuses and mines
// use it. The orientation is assigned afterwards because the constructor call does not take it.
Movement restingAt(const Network::Position& position)
{
    Movement movement(position.coord, glm::vec3(0.0f), 0.0f);
    movement.orientation = position.orientation;
    return movement;
}

} // namespace

// No thread starts here. _lobby receives this while later members are still unconstructed, so its
// constructor must not call back into the handler.
NetworkHandler::NetworkHandler(const std::string& login)
    : _client()
    , _thread()
    , _logic(new GameLogic(false, false))
    , _logicMutex()
    , _lobby(this)
    , _gameEvents()
    , _stateMutex()
    , _running(false)
    , _host()
    , _port(0)
    , _login(login)
    , _playerId(0)
{
}

NetworkHandler::~NetworkHandler()
{
    // Must come before the lock: a network thread waiting for _logicMutex in addPlayer could not
    // finish while this thread held it, and the join would never return.
    stop();
    std::lock_guard<std::mutex> lock(_logicMutex);
    delete _logic;
    _logic = nullptr;
}

void NetworkHandler::connect(const std::string& host, uint16_t port)
{
    // A thread that has ended by itself stays joinable until stop() joins it, so after a failed
    // attempt another connect is still ignored.
    if (_thread.joinable())
        return;
    // Written before the thread is created, which is why connectThread can read both without a
    // lock.
    _host = host;
    _port = port;
    // Running is set before the thread exists, so a stop() that comes before
    // the thread has done anything is never lost.
    setRunning(true);
    _thread = std::thread(&NetworkHandler::connectThread, this);
}

void NetworkHandler::authenticate()
{
    _client.authenticate(_login);
}

void NetworkHandler::authenticateWithToken(const std::string& token)
{
    _client.authenticateWithToken(_login, token);
}

void NetworkHandler::dispatchLobbyEvents(LobbyEventHandler& handler)
{
    _lobby.dispatchEvents(handler);
}

void NetworkHandler::applyGameEvents()
{
    // Only the main thread replaces the logic, so reading the pointer here
    // needs no lock.
    _gameEvents.drainApply(_logic);
}

Network::Client& NetworkHandler::getClient()
{
    return _client;
}

IGameLogic* NetworkHandler::getGameLogic()
{
    return _logic;
}

// Atomic because the network thread stores it while the main thread may read; it is 0 until
// authentication succeeds.
uint32_t NetworkHandler::getPlayerId() const
{
    return _playerId.load();
}

const std::string& NetworkHandler::getLogin() const
{
    return _login;
}

// Holds the mutex across the swap so that addPlayer, removePlayer and onAuthSuccess see either the
// old logic or the new one, never a deleted one. Pointers obtained earlier from getGameLogic
// dangle afterwards.
void NetworkHandler::resetGameLogic()
{
    std::lock_guard<std::mutex> lock(_logicMutex);
    if (_logic) {
        // The clone is taken first because it is made from the logic deleted on the next line.
        IGameLogic* next = _logic->clone();
        delete _logic;
        _logic = next;
    } else {
        _logic = new GameLogic(false, false);
    }
}

// Can be called repeatedly: once joined, the thread is no longer joinable and the second call only
// clears the flag again. It must not run on the network thread, which cannot join itself.
void NetworkHandler::stop()
{
    setRunning(false);
    if (_thread.joinable())
        _thread.join();
}

void NetworkHandler::connectThread()
{
    // If stop() has already cleared the flag, no connection is attempted at all.
    if (isRunning()) {
        if (_client.connect(_host, _port)) {
            Timer timer(this, PollPeriodMs);
            timer.run();
        } else {
            // The attempt could not even start (for example the host name
            // does not resolve): the screen must hear of it all the same.
            _lobby.onConnectionFailed();
        }
    }
    setRunning(false);
}

// The return value is true while polling should go on. After stop() the next call disconnects
// here, on the network thread, so the connection is closed by the same thread that receives from
// it; stop() may therefore wait for about one poll period plus any receive under way.
bool NetworkHandler::onTimeout(float seconds)
{
    (void)seconds;
    if (isRunning()) {
        // No lock of ours is held here: the handlers called from receive take
        // the logic mutex and the queues' own.
        _client.receive(_lobby, *this);
        return true;
    }
    _client.disconnect();
    return false;
}

bool NetworkHandler::isRunning()
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    return _running;
}

void NetworkHandler::setRunning(bool running)
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    _running = running;
}

// The lock is kept through the manager call, not just while the pointer is read, so resetGameLogic
// cannot delete the logic in the middle of it.
void NetworkHandler::addPlayer(uint32_t id, const std::string& name)
{
    std::lock_guard<std::mutex> lock(_logicMutex);
    if (_logic)
        _logic->getPlayerManager()->addPlayer(static_cast<int>(id), name);
}

void NetworkHandler::removePlayer(uint32_t id)
{
    std::lock_guard<std::mutex> lock(_logicMutex);
    if (_logic)
        _logic->getPlayerManager()->removePlayer(static_cast<int>(id));
}

void NetworkHandler::onAuthSuccess(uint32_t ownId, const std::map<uint32_t, std::string>& players)
{
    std::lock_guard<std::mutex> lock(_logicMutex);
    // Stored before the null check, so the id is known even without a logic. With ownId 7 and
    // players 2 and 9, the players are added in the order 7, 2, 9.
    _playerId.store(ownId);
    if (!_logic)
        return;
    IPlayerManager* manager = _logic->getPlayerManager();
    manager->addPlayer(static_cast<int>(ownId), _login);
    for (const auto& entry : players)
        manager->addPlayer(static_cast<int>(entry.first), entry.second);
}

void NetworkHandler::onWarmUpTime(uint32_t seconds)
{
    _gameEvents.push(new EventWarmUpTime(seconds));
}

void NetworkHandler::onPlayerInformations(uint32_t id, uint32_t rank,
                                          const Network::Movement& movement,
                                          const Network::MovementFactor& factors)
{
    // Converts the network records to the logic's own types. The velocity starts at zero and is
    // then replaced by the received speed, so the mirror continues the motion instead of resting.
    Movement m(movement.coord, glm::vec3(0.0f), 0.0f);
    m.orientation = movement.orientation;
    m.velocity = movement.speed;
    ControlFactors c(factors.turn, factors.thrust, factors.brake);
    _gameEvents.push(new EventPlayerInformations(id, rank, m, c));
}

void NetworkHandler::onBonusCreated(uint32_t id, uint32_t effect, const Network::Position& position,
                                    uint32_t chunkId)
{
    // Mind the order: effect precedes the position in the message but follows it in the event.
    _gameEvents.push(new EventBonusCreated(id, restingAt(position), effect, chunkId));
}

void NetworkHandler::onBonusRemoved(uint32_t id)
{
    (void)id;
}

void NetworkHandler::onBonusTaken(uint32_t bonusId, uint32_t playerId)
{
    _gameEvents.push(new EventBonusTaken(bonusId, playerId));
}

void NetworkHandler::onBonusUsed(uint32_t bonusId, uint32_t playerId)
{
    (void)bonusId;
    // The event carries only the player; the bonus id is dropped.
    _gameEvents.push(new EventBonusUsed(playerId));
}

void NetworkHandler::onMineSpawned(uint32_t id, const Network::Position& position, uint32_t chunkId)
{
    _gameEvents.push(new EventMineSpawned(id, restingAt(position), chunkId));
}

void NetworkHandler::onMineCollision(uint32_t mineId, uint32_t playerId)
{
    _gameEvents.push(new EventMineCollision(mineId, playerId));
}

// Falls are detected by the mirror itself.
void NetworkHandler::onPlayerFallen(uint32_t playerId)
{
    (void)playerId;
}

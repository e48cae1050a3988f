#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "Client.h"
#include "ENet/ENetClient.h"
#include "Runtime/EventQueue.h"
#include "Runtime/Lobby.h"
#include "Timer.h"

class IGameLogic;
class LobbyEventHandler;

// The client's side of one connection to one game server. Owns the
// connection, the mirror of the online race (a non-authoritative logic),
// the lobby handler with its event queue and the race event queue, and runs
// the network thread that connects and then polls every 50 ms.
//
// Threads: the main thread constructs, connects, authenticates, drains both
// queues, sends through getClient(), resets the logic and destroys; the
// network thread runs the connection's connect/receive/disconnect and every
// message handler. Lock order: the logic mutex before the player manager's.
class NetworkHandler : public ITimeoutable, public Network::Client::IGameMessageHandler
{
public:
    explicit NetworkHandler(const std::string& login);
    ~NetworkHandler() override;

    NetworkHandler(const NetworkHandler&) = delete;
    NetworkHandler& operator=(const NetworkHandler&) = delete;

    // --- main thread ---
    // Starts the network thread, which connects and polls. Once per handler.
    void connect(const std::string& host, uint16_t port);
    void authenticate();
    void authenticateWithToken(const std::string& token);
    void dispatchLobbyEvents(LobbyEventHandler& handler);
    // Applies the queued race events to the current logic; takes no lock of
    // the handler (the managers guard themselves).
    void applyGameEvents();
    Network::Client& getClient();
    // Valid until the next resetGameLogic or the handler's destruction.
    IGameLogic* getGameLogic();
    // Meaningful once the authentication success has been dispatched.
    uint32_t getPlayerId() const;
    const std::string& getLogin() const;
    // A fresh logic with the same players and listeners for the next race;
    // the previous one is deleted.
    void resetGameLogic();
    // Ends the network thread (closing the connection) and waits for it.
    void stop();

    // --- network thread ---
    bool onTimeout(float seconds) override;
    bool isRunning();
    void setRunning(bool running);
    void addPlayer(uint32_t id, const std::string& name);
    void removePlayer(uint32_t id);
    // The own player first, then the others in ascending id order.
    void onAuthSuccess(uint32_t ownId, const std::map<uint32_t, std::string>& players);

    void onWarmUpTime(uint32_t seconds) override;
    void onPlayerInformations(uint32_t id, uint32_t rank, const Network::Movement& movement,
                              const Network::MovementFactor& factors) override;
    void onBonusCreated(uint32_t id, uint32_t effect, const Network::Position& position,
                        uint32_t chunkId) override;
    void onBonusRemoved(uint32_t id) override;
    void onBonusTaken(uint32_t bonusId, uint32_t playerId) override;
    void onBonusUsed(uint32_t bonusId, uint32_t playerId) override;
    void onMineSpawned(uint32_t id, const Network::Position& position, uint32_t chunkId) override;
    void onMineCollision(uint32_t mineId, uint32_t playerId) override;
    void onPlayerFallen(uint32_t playerId) override;

private:
    void connectThread();

    Network::ENet::ENetClient _client;
    std::thread _thread;
    IGameLogic* _logic;
    std::mutex _logicMutex;
    Lobby _lobby;
    EventQueue _gameEvents;
    std::mutex _stateMutex;
    bool _running;
    std::string _host;
    uint16_t _port;
    std::string _login;
    std::atomic<uint32_t> _playerId;
};

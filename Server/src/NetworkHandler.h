#pragma once

#include "GameServer.h"
#include "INetworkHandler.h"
#include "LobbyServer.h"
#include "Timer.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IGameLogic;
class ServerConfig;
class ZELKServer;

namespace Network {
namespace ENet {
class ENetServer;
}
} // namespace Network

// The server's hub: owns the transport, the current race logic, the lobby,
// the race driver and the web registration, and drives all of them from one
// 10 ms loop on the main thread.
class NetworkHandler : public INetworkHandler, public ITimeoutable
{
public:
    static constexpr float LoopPeriodMs = 10.0f;

    // Takes ownership of the logic.
    NetworkHandler(IGameLogic* logic, ServerConfig* config);
    ~NetworkHandler() override;

    // Starts the transport (and the web registration when configured) and runs
    // the loop until a stop is requested. False when start-up failed or the
    // loop had to end on a failure.
    bool run(uint16_t port);
    // The start-up part of run: the transport, then the web registration.
    // False when either fails. Lets a harness drive onTimeout itself.
    bool start(uint16_t port);
    // The bound UDP port once started (the real one when started on port 0).
    uint16_t getPort() const { return port; }

    // The loop body; false ends the loop.
    bool onTimeout(float seconds) override;

    // Async-signal-safe: the loop ends after its current pass, a registration
    // with the web service within 100 ms.
    static void requestStop();
    // Forgets a stop request, for a harness that runs one server after another.
    static void clearStopRequest();

    Network::Server* getServer() override { return server.get(); }
    IGameLogic* getGameLogic() override { return logic.get(); }
    ServerConfig* getConfig() override { return config; }
    bool raceUnderWay() override;

    void acceptPlayer(Network::Server::Client* client, const std::string& login) override;
    void checkToken(Network::Server::Client* client, const std::string& login, const std::string& token) override;
    void releaseClient(Network::Server::Client* client, bool destroy) override;

    LobbyServer& getLobby() { return lobby; }

private:
    // "Race over: 1. name (#id), 2. ...": the ranking an operator (and a
    // client's own log) can be checked against.
    void logRanking() const;

    // Web registration with the account service (ZELKServer). Kept in these
    // four places so it can be wired without touching the loop.
    bool startRegistration();
    void updateRegistration(float dt);
    bool renewRegistrationIfNeeded();
    void stopRegistration();

    // Declared before the lobby and the race driver: those are destroyed first,
    // and the race driver leaves the logic's listeners on the way.
    std::unique_ptr<Network::Server> server;
    // The same object as `server`, for what only the ENet transport offers.
    Network::ENet::ENetServer* transport = nullptr;
    std::unique_ptr<IGameLogic> logic;
    ZELKServer* webRegistration = nullptr;
    ServerConfig* config;
    uint16_t port = 0;
    uint16_t maxPlayerCount;
    bool registrationEnabled;
    bool failed = false;
    LobbyServer lobby;
    GameServer game;

    static std::atomic<bool> stopRequested;
};

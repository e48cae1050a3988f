#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Curl/CurlZELKHelper.h"
#include "ENet/FaultLog.h"
#include "Server.h"
#include "Web/IZELKServer.h"

class INetworkHandler;
class ServerConfig;

// The server's registration with the web account service: registers at
// start-up (up to five blocking attempts), pings every 60 s with the player
// count, and turns join-token checks into answers on the main thread.
// Everything but the observer callbacks runs on the main thread.
class ZELKServer : public Network::IZELKServerObserver
{
public:
    static constexpr int MaxAttempts = 5;
    static constexpr float PingPeriod = 60.0f;
    // Token checks the service may owe at once, those of connections that
    // have closed meanwhile included; a request beyond is refused as if the
    // server were full.
    static constexpr std::size_t MaxPendingChecks = 32;

    // The service endpoint comes from the optional [ZELK] section of the
    // server's configuration file.
    ZELKServer(INetworkHandler* handler, uint16_t port);
    ZELKServer(INetworkHandler* handler, uint16_t port, const Network::Curl::ZELKEndpoint& endpoint);
    ~ZELKServer() override;
    ZELKServer(const ZELKServer&) = delete;
    ZELKServer& operator=(const ZELKServer&) = delete;

    // Registers the server; blocks until registered, out of attempts or
    // `stopRequested` says so (it is asked every 100 ms).
    bool connect(const std::function<bool()>& stopRequested = {});
    // dt: seconds since the last call.
    void update(float dt);
    // The answer comes later from update: acceptPlayer, or error 3. A second
    // request for a login whose check is still pending for an open
    // connection is refused at once (error 1).
    void checkToken(Network::Server::Client* client, const std::string& login, const std::string& token);
    bool pingFailed() const { return pingFailure; }

    // [ZELK] Scheme, Host, Port and CAFile of the configuration file.
    static Network::Curl::ZELKEndpoint endpointFrom(const ServerConfig& config);

    void onRegister(Network::IZELKServer* server, bool ok) override;
    void onPing(Network::IZELKServer* server, bool ok) override;
    void onUnregister(Network::IZELKServer* server, bool ok) override;
    void onCheckToken(Network::IZELKServer* server, bool ok, const std::string& login) override;

private:
    uint32_t playerCount() const;
    void dropClosedConnections();
    // Answers the service owes, for every login.
    std::size_t owedChecks() const;

    INetworkHandler* handler;
    ServerConfig* config;
    uint16_t port;
    Network::IZELKServer* zelk;
    std::atomic<bool> answered{false};
    std::atomic<bool> registered{false};
    std::atomic<bool> pingFailure{false};
    float pingTimer = 0.0f;
    std::atomic<bool> resultsWaiting{false};
    std::mutex resultsMutex;
    // The checks of one login. The service answers by login only, so while
    // an answer for a connection that has closed is still owed, a new
    // connection with that login is answered once every check is in, and
    // admitted only when all of them passed.
    struct PendingCheck
    {
        Network::Server::Client* client;  // null once its connection closed
        unsigned outstanding;
        bool allPassed;
    };
    struct CheckAnswers
    {
        unsigned count = 0;
        bool allPassed = true;
    };
    void deliver(const std::string& login, const CheckAnswers& answers);

    std::map<std::string, PendingCheck> pendingChecks;  // main thread only
    std::map<std::string, CheckAnswers> checkResults;   // guarded by resultsMutex
    // What outside hosts cause (refusals, failed checks) is logged boundedly.
    Network::ENet::detail::FaultLog faults{Network::ENet::getTime, "{} more token-check lines not logged"};
};

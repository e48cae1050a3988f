#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Curl/CurlZELKHelper.h"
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

    // The service endpoint comes from the optional [ZELK] section of the
    // server's configuration file.
    ZELKServer(INetworkHandler* handler, uint16_t port);
    ZELKServer(INetworkHandler* handler, uint16_t port, const Network::Curl::ZELKEndpoint& endpoint);
    ~ZELKServer() override;
    ZELKServer(const ZELKServer&) = delete;
    ZELKServer& operator=(const ZELKServer&) = delete;

    // Registers the server; blocks until registered or out of attempts.
    bool connect();
    // dt: seconds since the last call.
    void update(float dt);
    // The answer comes later from update: acceptPlayer, or error 3. A second
    // request for a login whose check is still pending is refused at once.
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
    // Login -> the connection waiting for that login's check; null once that
    // connection has closed while the service still owes the answer. Main
    // thread only.
    std::map<std::string, Network::Server::Client*> pendingChecks;
    std::map<std::string, bool> checkResults;  // guarded by resultsMutex
};

/*
 * Registers the game server with a web service, pings it periodically and settles players' token
 * checks. Requests go out through the object made in the constructor, and its answers come back
 * through the on... callbacks. The registration callbacks only set atomic flags, which connect
 * polls, while token answers are totalled per login under resultsMutex. update moves those totals
 * into pendingChecks on the main thread and accepts or refuses the waiting connection there, so no
 * token check finishes unless update keeps being called.
 */
#include "ZELKServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "ConfigFile.h"
#include "Curl/CurlZELKServer.h"
#include "ENet/ENetServer.h"
#include "IGameLogic.h"
#include "IPlayerManager.h"
#include "INetworkHandler.h"
#include "LogText.h"
#include "Logger/Logger.h"
#include "ServerConfig.h"

namespace
{
// Refusal codes of the authentication answer.
constexpr int ErrorServerFull = 0;
constexpr int ErrorLoginTaken = 1;
constexpr int ErrorInvalidCredentials = 3;

// A client that is not an ENet client fails the cast and counts as connected, so
// dropClosedConnections never drops its check.
bool isConnected(Network::Server::Client* client)
{
    auto* enetClient = dynamic_cast<Network::ENet::ENetServer::Client*>(client);
    return !enetClient || enetClient->isConnected();
}
}  // namespace

// Starts from the endpoint's default values and overrides them one by one: a file that does not
// load yields the plain defaults, and a bad host or port leaves only that default in place.
Network::Curl::ZELKEndpoint ZELKServer::endpointFrom(const ServerConfig& config)
{
    Network::Curl::ZELKEndpoint endpoint;
    ConfigFile file(config.getPath());
    if (!file.load())
        return endpoint;
    endpoint.scheme = file.get("ZELK", "Scheme", endpoint.scheme);
    const std::string host = file.get("ZELK", "Host", endpoint.host);
    if (host.find_first_not_of(" \t") == std::string::npos)
        Logger::instance().error("[ZELK] Host is empty: using {}", endpoint.host);
    else
        endpoint.host = host;
    endpoint.caFile = file.get("ZELK", "CAFile", endpoint.caFile);
    // Kept even when unreadable: HTTPS then fails rather than trusting another store.
    if (!endpoint.caFile.empty() && !std::ifstream(endpoint.caFile))
        Logger::instance().error("[ZELK] CAFile \"{}\" cannot be read: HTTPS requests will fail",
                                 escapeForLog(endpoint.caFile));
    const std::string port = file.get("ZELK", "Port", "");
    if (!port.empty()) {
        int value = 0;
        // The range is checked before the cast, which would turn 70000 into 4464.
        if (parseLeadingInt(port, value) && value >= 0 && value <= 65535)
            endpoint.port = static_cast<uint16_t>(value);
        else
            Logger::instance().error("[ZELK] Port \"{}\" is not a port number: using the scheme's default",
                                     escapeForLog(port));
    }
    // The comparison is case-sensitive: "HTTP" is reported and becomes https.
    if (endpoint.scheme != "https" && endpoint.scheme != "http") {
        Logger::instance().error("[ZELK] Scheme \"{}\" is neither https nor http: using https",
                                 escapeForLog(endpoint.scheme));
        endpoint.scheme = "https";
    }
    return endpoint;
}

ZELKServer::ZELKServer(INetworkHandler* handler, uint16_t port)
    : ZELKServer(handler, port, endpointFrom(*handler->getConfig()))
{
}

// The handler and its configuration are kept as plain pointers and must outlive this object.
// Attaching happens in the body, once every member the callbacks write to is initialised.
ZELKServer::ZELKServer(INetworkHandler* handler, uint16_t port, const Network::Curl::ZELKEndpoint& endpoint)
    : handler(handler), config(handler->getConfig()), port(port), zelk(nullptr)
{
    zelk = Network::Curl::createZELKServerClient(endpoint);
    zelk->attach(this);
}

ZELKServer::~ZELKServer()
{
    zelk->detach(this);
    delete zelk;
}

uint32_t ZELKServer::playerCount() const
{
    return static_cast<uint32_t>(handler->getGameLogic()->getPlayerManager()->getPlayerCount());
}

// Each attempt sends one registration and polls for its answer; a refusal starts the next attempt
// without a pause. If registered is still set from an earlier call, nothing is sent and the result
// is true.
bool ZELKServer::connect(const std::function<bool()>& stopRequested)
{
    auto stopping = [&stopRequested] { return stopRequested && stopRequested(); };
    int attempts = 0;
    while (attempts < MaxAttempts && !registered) {
        if (stopping())
            return false;
        ++attempts;
        uint32_t players = playerCount();
        Logger::instance().info("Trying to register on ZELK");
        zelk->registerServer(config->getString(Name), config->getString(MOTD), port, players,
                             static_cast<uint16_t>(config->getMaxPlayerCount()),
                             config->getBool(RequireAuthentification), config->getString(Address));
        while (!answered) {
            // An attempt against a silent service lasts 15 s: a stop request
            // must not wait for it.
            if (stopping())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Consumed before the next round: left true, the next attempt would not wait for its own
        // answer.
        answered = false;
    }
    if (registered) {
        pingFailure = false;
        Logger::instance().info("Successfully connected to ZELK");
        return true;
    }
    Logger::instance().info("Can't connect to ZELK after {} attemps, exit", attempts);
    return false;
}

void ZELKServer::update(float dt)
{
    pingTimer += dt;
    if (pingTimer >= PingPeriod) {
        Logger::instance().info("Ping ZELK");
        // Restarts from zero, so the overshoot is dropped: a ping sent at 60.3 s is followed by
        // one a full period later.
        pingTimer = 0.0f;
        zelk->ping(playerCount());
    }

    // Runs before the answers are delivered, so a client found closed here is released instead of
    // being accepted below.
    dropClosedConnections();

    if (!resultsWaiting)
        return;
    // Held during the deliveries, so nothing reached from deliver may call onCheckToken on this
    // thread: the mutex is not recursive. The flag is cleared under the same lock, so a later
    // answer raises it again.
    std::lock_guard<std::mutex> lock(resultsMutex);
    for (const auto& [login, answers] : checkResults)
        deliver(login, answers);
    checkResults.clear();
    resultsWaiting = false;
}

// Merges one batch of answers into the login's check and settles it when none is owed. With two
// outstanding, a batch of one leaves the client waiting and the next one decides.
void ZELKServer::deliver(const std::string& login, const CheckAnswers& answers)
{
    auto waiting = pendingChecks.find(login);
    if (waiting == pendingChecks.end())
        return;
    PendingCheck& check = waiting->second;
    check.allPassed = check.allPassed && answers.allPassed;
    // The minimum keeps the unsigned counter from wrapping: 1 outstanding and 2 answers give 0.
    check.outstanding -= std::min(check.outstanding, answers.count);
    if (check.outstanding > 0)
        return; // an answer for this login is still owed
    // Copied out because check refers into the entry erased below.
    Network::Server::Client* client = check.client;
    const bool passed = check.allPassed;
    pendingChecks.erase(waiting);
    if (!client)
        return; // that connection is gone
    if (passed) {
        handler->acceptPlayer(client, login);
    } else {
        client->sendAuthError(ErrorInvalidCredentials);
        handler->releaseClient(client, true);
    }
}

void ZELKServer::dropClosedConnections()
{
    for (auto it = pendingChecks.begin(); it != pendingChecks.end();) {
        PendingCheck& check = it->second;
        if (check.client && !isConnected(check.client)) {
            faults.info("Authentication of {} dropped: the connection closed during the token check",
                        boundedForLog(it->first, 128));
            handler->releaseClient(check.client, true);
            // The null client lets checkToken take this login for a new connection while the entry
            // goes on counting owed answers.
            check.client = nullptr;
        }
        // The login is free at once; an answer still owed only keeps count.
        if (!check.client && check.outstanding == 0)
            it = pendingChecks.erase(it);
        else
            ++it;
    }
}

std::size_t ZELKServer::owedChecks() const
{
    std::size_t owed = 0;
    for (const auto& entry : pendingChecks)
        owed += entry.second.outstanding;
    return owed;
}

// Ends either with the client refused, told why and released, or with an entry in pendingChecks
// and a request sent.
void ZELKServer::checkToken(Network::Server::Client* client, const std::string& login, const std::string& token)
{
    auto pending = pendingChecks.find(login);
    // One check per login and connection at a time, so an answer can only
    // ever reach the connection that asked for it.
    if (pending != pendingChecks.end() && pending->second.client) {
        faults.info("Authentication of {} refused: a token check for this login is already pending",
                    boundedForLog(login, 128));
        client->sendAuthError(ErrorLoginTaken);
        handler->releaseClient(client, true);
        return;
    }
    // Every owed answer holds a web request, those of closed connections
    // too: one login cycled through new connections counts each of them.
    const std::size_t owed = owedChecks();
    // With 31 owed the request still goes out and makes 32; the next one is refused.
    if (owed >= MaxPendingChecks) {
        faults.info("Authentication of {} refused: {} token checks are pending", boundedForLog(login, 128), owed);
        client->sendAuthError(ErrorServerFull);
        handler->releaseClient(client, true);
        return;
    }
    if (pending == pendingChecks.end())
        pending = pendingChecks.emplace(login, PendingCheck{client, 0, true}).first;
    pending->second.client = client;
    // The verdict starts afresh for the new connection but covers earlier answers still owed: one
    // left from a closed connection makes outstanding 2, and both must pass.
    pending->second.allPassed = true;
    ++pending->second.outstanding;
    // Sent once the entry is complete, since deliver discards answers for a login without one.
    zelk->checkToken(login, token);
}

void ZELKServer::onRegister(Network::IZELKServer* server, bool ok)
{
    if (ok)
        registered = true;
    else
        Logger::instance().info("ZELK Error on Register: {}", boundedForLog(server->lastError(), 200));
    // Set last: connect reads registered as soon as it sees this flag.
    answered = true;
}

// A failed ping clears the registration but does not renew it; that takes another call of connect,
// which also resets pingFailure once it succeeds.
void ZELKServer::onPing(Network::IZELKServer* server, bool ok)
{
    if (ok)
        return;
    Logger::instance().info("ZELK Error on Ping: {}", boundedForLog(server->lastError(), 200));
    registered = false;
    pingFailure = true;
}

void ZELKServer::onUnregister(Network::IZELKServer* server, bool ok)
{
    if (ok)
        registered = false;
    else
        Logger::instance().info("ZELK Error on Unregister: {}", boundedForLog(server->lastError(), 200));
    answered = true;
}

// Adds the answer to the login's total without touching the client. A pass and a failure arriving
// between two updates become count 2 with allPassed false.
void ZELKServer::onCheckToken(Network::IZELKServer* server, bool ok, const std::string& login)
{
    std::lock_guard<std::mutex> lock(resultsMutex);
    resultsWaiting = true;
    if (!ok)
        faults.info("ZELK Error on CheckToken({}): {}", boundedForLog(login, 128),
                    boundedForLog(server->lastError(), 200));
    CheckAnswers& answers = checkResults[login];
    ++answers.count;
    answers.allPassed = answers.allPassed && ok;
}

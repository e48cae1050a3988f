#pragma once

#include "Client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class IGameLogic;
class IPlayer;

namespace Network {
namespace ENet {
class ENetClient;
}
} // namespace Network

namespace KorvaneBot {

// One thing the bot received (or a connection notice), with the time it
// arrived in seconds since the bot was created.
struct BotEvent
{
    enum Kind
    {
        Connected,
        ConnectionFailed,
        Disconnected,
        PlayerJoined,      // a = id, text = name
        PlayerLeft,        // a = id
        ServerInformations, // text = name, text2 = motd, version, a = max players, flags, names
        AuthSuccess,       // a = own id, players
        AuthError,         // a = code
        GameStarted,       // a = seed
        GameStartCountdown, // a = seconds
        GameEndCountdown,  // a = seconds
        WarmUpTime,        // a = seconds
        PlayerInformations, // a = id, b = rank, position (only kept when recordPositions)
        BonusCreated,      // a = id, b = effect
        BonusTaken,        // a = bonus id, b = player id
        BonusUsed,         // a = bonus id, b = player id
        MineSpawned,       // a = id
        MineCollision,     // a = mine id, b = player id
        PlayerFallen,      // a = player id
    };

    explicit BotEvent(Kind kind) : kind(kind) {}

    Kind kind;
    double time = 0.0;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::string text;
    std::string text2;
    std::string version;
    bool inGame = false;
    bool authRequired = false;
    std::vector<std::string> names;
    std::map<std::uint32_t, std::string> players;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

const char* kindName(BotEvent::Kind kind);

struct BotOptions
{
    std::string login = "bot";
    // Join token for a server that requires authentication.
    std::optional<std::string> token;
    // Sent in place of the protocol's own version (to play an outdated client).
    std::optional<std::string> protocolVersion;
    // Authenticate as soon as connected.
    bool autoAuthenticate = true;
    // Generate the track and report ready when a race starts.
    bool autoReady = true;
    enum class Driving
    {
        None,      // sends no movement
        Idle,      // sends zero inputs
        Autopilot, // drives along the track
    };
    Driving driving = Driving::Autopilot;
    // Inputs sent per second while a race runs.
    float inputRate = 60.0f;
    // Keep every position message as an event (else only counted).
    bool recordPositions = true;
};

// A scripted game client over the real client connection: connects,
// authenticates, reports ready, drives with the autopilot and records
// everything it receives. It runs its own network thread once started.
class Bot : public Network::Client::ILobbyMessageHandler, public Network::Client::IGameMessageHandler
{
public:
    explicit Bot(BotOptions options);
    ~Bot() override;

    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Starts the connection attempt and the bot's thread.
    bool connect(const std::string& host, std::uint16_t port);
    // Closes the connection and ends the thread.
    void disconnect();

    // Sends requests now (from the caller's thread).
    void authenticate();
    void sendReady();
    void useBonus();
    void requestServerInformations();
    // Raw bytes outside the protocol's messages.
    void sendRaw(const std::vector<std::uint8_t>& bytes, bool reliable);

    void setDriving(BotOptions::Driving driving);

    // A copy of everything recorded so far.
    std::vector<BotEvent> events() const;
    std::vector<BotEvent> events(BotEvent::Kind kind) const;
    std::size_t count(BotEvent::Kind kind) const;
    // Positions received per player id (counted whatever recordPositions says).
    std::map<std::uint32_t, std::size_t> positionCounts() const;
    std::optional<std::uint32_t> ownId() const;
    // Bytes of the protocol's own frames received so far (id, length and
    // body, plus the time prefix of positions), as the messages re-encode;
    // without the transport's headers, acknowledgements and pings.
    std::uint64_t protocolBytes() const { return received.load(); }
    const std::string& login() const { return options.login; }
    // Seconds since the bot was created.
    double now() const;

    // Waits until `predicate` holds for the recorded events (checked after
    // every arrival); false on time-out.
    bool waitUntil(const std::function<bool(const std::vector<BotEvent>&)>& predicate,
                   std::chrono::milliseconds timeout) const;
    // Waits for the `n`-th event of a kind (1-based); returns it.
    std::optional<BotEvent> waitFor(BotEvent::Kind kind, std::chrono::milliseconds timeout, std::size_t n = 1) const;

    // ILobbyMessageHandler
    void onConnected() override;
    void onConnectionFailed() override;
    void onDisconnected() override;
    void onPlayerJoined(std::uint32_t id, const std::string& name) override;
    void onPlayerLeft(std::uint32_t id) override;
    void onServerInformations(const std::string& protocolVersion, const std::string& name, const std::string& motd,
                              std::uint32_t maxPlayerCount, bool inGame, bool authRequired,
                              const std::vector<std::string>& playerNames) override;
    void onAuthSuccess(std::uint32_t ownId, const std::map<std::uint32_t, std::string>& players) override;
    void onAuthError(const int& code) override;
    void onGameStarted(int seed) override;
    void onGameStartCountdown(std::uint32_t seconds) override;
    void onGameEndCountdown(std::uint32_t seconds) override;

    // IGameMessageHandler
    void onWarmUpTime(std::uint32_t seconds) override;
    void onPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                              const Network::MovementFactor& factors) override;
    void onBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                        std::uint32_t chunkId) override;
    void onBonusRemoved(std::uint32_t id) override;
    void onBonusTaken(std::uint32_t bonusId, std::uint32_t playerId) override;
    void onBonusUsed(std::uint32_t bonusId, std::uint32_t playerId) override;
    void onMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId) override;
    void onMineCollision(std::uint32_t mineId, std::uint32_t playerId) override;
    void onPlayerFallen(std::uint32_t playerId) override;

private:
    void loop();
    void record(BotEvent event);
    void countBytes(std::size_t bodyBytes, bool timePrefix = false);
    // countBytes, then record an event of the kind with a and b.
    void recordCounted(BotEvent::Kind kind, std::size_t bodyBytes, std::int64_t a, std::int64_t b = 0);
    void prepareRace(int seed);
    void drive();

    BotOptions options;
    std::unique_ptr<Network::ENet::ENetClient> client;
    std::chrono::steady_clock::time_point created;

    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<int> driving;

    std::atomic<std::uint64_t> received{0};

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<BotEvent> recorded;
    std::map<std::uint32_t, std::size_t> positions;
    std::optional<std::uint32_t> id;

    // Network thread only: the bot's own copy of the race, for the autopilot.
    std::map<std::uint32_t, std::string> roster;
    std::unique_ptr<IGameLogic> race;
    bool racing = false;
    bool pendingRace = false;
    int pendingSeed = 0;
    double lastInput = 0.0;
};

} // namespace KorvaneBot

#pragma once

// Stand-ins for the client's race controller (Game), lobby screen and race
// screen: they drive the network runtime exactly as those classes do and
// record what they see, so tests can check it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ControlFactors.h"
#include "IGameLogicListener.h"
#include "Runtime/LobbyEventHandler.h"

class IGameLogic;
class IPlayer;
class NetworkHandler;

// Ids of the logic's players, in the player manager's order.
std::vector<int> playerIds(IGameLogic& logic);
// Players still racing: alive and not finished.
int racersLeft(IGameLogic& logic);
// Position of every player, by id.
std::map<int, glm::vec3> playerPositions(IGameLogic& logic);

// Inputs of the own ship for one frame.
using Driver = std::function<ControlFactors(IGameLogic& logic, const IPlayer& self)>;
// Full thrust, steering towards the centre line ahead.
ControlFactors followTrack(IGameLogic& logic, const IPlayer& self);
// No input at all.
ControlFactors standStill(IGameLogic& logic, const IPlayer& self);

// The race controller of an online race.
class TestGame : public IGameLogicListener
{
public:
    // With useBonuses, the own ship uses every bonus it gets, as a player
    // would.
    TestGame(NetworkHandler* handler, Driver driver, bool useBonuses = true);
    ~TestGame() override;

    // Generates the track from the seed; the "loading" is over at once, so
    // the next update reports ready.
    void start(int seed);
    // Logic update, then the queued race events, then ready and inputs.
    void update(float dt);

    IGameLogic* logic() const { return _logic; }
    uint64_t trackHash() const { return _trackHash; }
    bool readySent() const { return _readySent; }

    // Distance between where the mirror had moved a ship by itself and where
    // the server's next position put it, for every correction while racing
    // against at least one other ship.
    double maxCorrection() const { return _maxCorrection; }
    double meanCorrection() const { return _corrections ? _correctionSum / _corrections : 0.0; }
    uint64_t corrections() const { return _corrections; }
    // The last correction of each ship while racing.
    const std::map<int, double>& lastCorrection() const { return _lastCorrection; }
    bool sawRacing() const { return _sawRacing; }

    // Listener events heard.
    int gameStartedEvents = 0;
    std::vector<int> countdowns;
    std::vector<int> diedPlayers;
    std::vector<int> finishedPlayers;
    int bonusesCreated = 0;
    int bonusesTaken = 0;
    int bonusesUsed = 0;
    int minesSpawned = 0;
    int minesRemoved = 0;
    int chunksRemoved = 0;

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

private:
    NetworkHandler* _handler;
    IGameLogic* _logic;
    Driver _driver;
    bool _useBonuses;
    int _bonusAsked = -1;
    uint64_t _trackHash = 0;
    bool _loaded = false;
    bool _readySent = false;
    bool _sawRacing = false;
    double _maxCorrection = 0.0;
    double _correctionSum = 0.0;
    uint64_t _corrections = 0;
    std::map<int, double> _lastCorrection;
};

// The lobby screen: creates the handler and connects when entered,
// dispatches every frame, authenticates when the server needs no token, and
// hands the handler over when the race starts.
class TestLobbyScreen : public LobbyEventHandler
{
public:
    using HandlerFactory = std::function<NetworkHandler*(const std::string& login)>;

    TestLobbyScreen(const std::string& login, const std::string& host, uint16_t port,
                    HandlerFactory factory = {});
    // Deletes the handler unless it was handed to the race screen.
    ~TestLobbyScreen() override;

    void frame();

    NetworkHandler* handler() const { return _handler; }
    // A join token from the web account service: authenticate with it.
    void setToken(const std::string& token) { _token = token; }
    // Takes the handler for the race screen once the race has started.
    NetworkHandler* takeHandler();

    bool connected = false;
    bool connectionFailed = false;
    bool disconnected = false;
    bool serverInformations = false;
    std::string serverName;
    std::string protocolVersion;
    bool authSucceeded = false;
    int authError = -1;
    uint32_t ownId = 0;
    std::string ownLogin;
    std::map<uint32_t, std::string> authPlayers;
    // The mirror's players, in order, when each event was handled.
    std::vector<int> mirrorAtAuth;
    std::vector<std::pair<uint32_t, std::string>> joined;
    std::vector<bool> joinedInMirror;
    std::vector<uint32_t> left;
    std::vector<bool> leftGoneFromMirror;
    bool gameStarted = false;
    int seed = 0;
    std::vector<std::string> order;

    void onServerInformations(const std::string& protocolVersion, const std::string& name,
                              const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                              bool authRequired, const std::vector<std::string>& playerNames) override;
    void onPlayerJoined(uint32_t id, const std::string& name) override;
    void onPlayerLeft(uint32_t id) override;
    void onGameStarted(int seed) override;
    void onDisconnected() override;
    void onConnected() override;
    void onConnectionFailed() override;
    void onAuthSuccess(const std::map<uint32_t, std::string>& players) override;
    void onAuthError(const int& code) override;

private:
    NetworkHandler* _handler;
    bool _handedOver = false;
    std::string _token;
};

// The race screen: builds a race controller on the handler it was given,
// dispatches the lobby events every frame, and on a further race start
// rebuilds the controller on a fresh logic.
class TestGameScreen : public LobbyEventHandler
{
public:
    TestGameScreen(NetworkHandler* handler, int seed, Driver driver);
    // Deletes the race controller first, the handler afterwards.
    ~TestGameScreen() override;

    void frame(float dt);

    TestGame* game() const { return _game; }
    NetworkHandler* handler() const { return _handler; }
    std::vector<int> seeds;
    // What the finished race controllers saw, in race order.
    std::vector<uint64_t> trackHashes;
    std::vector<double> maxCorrections;
    std::vector<double> meanCorrections;
    std::vector<uint64_t> correctionCounts;
    std::vector<std::vector<int>> diedPlayers;
    std::vector<bool> racesSeenRacing;
    std::vector<std::map<int, double>> lastCorrections;
    // Bonuses created, taken and used, mines spawned, per race.
    std::vector<std::vector<int>> bonusCounts;

    void onGameStarted(int seed) override;

private:
    void record();

    NetworkHandler* _handler;
    Driver _driver;
    TestGame* _game = nullptr;
};

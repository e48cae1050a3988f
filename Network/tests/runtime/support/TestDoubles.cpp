/*
 * Drives a NetworkHandler through a lobby and then a series of races, recording what happens for
 * later checks. TestLobbyScreen connects, authenticates and gives up its handler once the game has
 * started; TestGameScreen takes ownership of that handler and runs one TestGame per race. Each
 * TestGame listens to the handler's current game logic and, on every update, advances it, applies
 * the queued network events and sends inputs. Since a TestGame keeps a raw pointer to that logic,
 * it must be destroyed before the logic is reset or the handler deleted.
 */
#include "TestDoubles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Autopilot.h"
#include "IBonus.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Movement.h"
#include "Runtime/NetworkHandler.h"
#include "Track.h"
#include "TrackHash.h"

std::vector<int> playerIds(IGameLogic& logic)
{
    std::vector<int> ids;
    logic.getPlayerManager()->forEachPlayer([&ids](IPlayer& p) { ids.push_back(p.getId()); });
    return ids;
}

std::map<int, glm::vec3> playerPositions(IGameLogic& logic)
{
    // Positions are copied into the map, so a snapshot stays as it was while later events move the
    // ships.
    std::map<int, glm::vec3> positions;
    logic.getPlayerManager()->forEachPlayer(
        [&positions](IPlayer& p) { positions[p.getId()] = p.getMovement().position; });
    return positions;
}

int racersLeft(IGameLogic& logic)
{
    int count = 0;
    logic.getPlayerManager()->forEachPlayer([&count](IPlayer& p) {
        if (p.isAlive() && !p.hasFinished())
            ++count;
    });
    return count;
}

ControlFactors followTrack(IGameLogic& logic, const IPlayer& self)
{
    Track* track = logic.getTrack();
    // Without a usable track there is nothing to steer by, so the ship goes straight ahead at full
    // thrust.
    if (!track || track->isEmpty())
        return ControlFactors(0.0f, 1.0f, 0.0f);
    return ControlFactors(Autopilot::steer(*track, self, 30.0f), 1.0f, 0.0f);
}

ControlFactors standStill(IGameLogic&, const IPlayer&)
{
    return ControlFactors(0.0f, 0.0f, 0.0f);
}

// ---------------------------------------------------------------- TestGame

TestGame::TestGame(NetworkHandler* handler, Driver driver, bool useBonuses)
    : _handler(handler)
    , _logic(handler->getGameLogic())
    , _driver(std::move(driver))
    , _useBonuses(useBonuses)
{
    // The logic now holds this object's address, so the destructor has to unregister it while the
    // logic still exists.
    _logic->addListener(this);
}

TestGame::~TestGame()
{
    _logic->removeListener(this);
}

void TestGame::start(int seed)
{
    _logic->generateTrack(seed);
    // The hash stays 0 when no track came out of the generation; the race still counts as loaded.
    if (const Track* track = _logic->getTrack())
        _trackHash = hashTrack(*track);
    _loaded = true;
}

void TestGame::update(float dt)
{
    _logic->update(dt);

    // The server ends a race as soon as one racer is left and soon sends the
    // next race's positions (ships not yet placed), which may come in before
    // the next race's start does: they belong to no race this mirror runs.
    const bool racing = _logic->getState() == IGameLogic::Racing && racersLeft(*_logic) >= 2;
    // Sticky: once one update has seen a race with two or more racers, it stays true for this
    // object.
    _sawRacing = _sawRacing || racing;
    // Taken after the local step and before the network events, so the difference between the two
    // snapshots is what the events changed and not the ship's own motion.
    const std::map<int, glm::vec3> before = playerPositions(*_logic);
    _handler->applyGameEvents();
    // Uses the state sampled before the events, so an event that ends the race does not discard
    // the corrections that arrived with it.
    if (racing) {
        const std::map<int, glm::vec3> after = playerPositions(*_logic);
        for (const auto& [id, position] : after) {
            auto it = before.find(id);
            // Ships that appeared during the events have no earlier position to compare with, and
            // ships left exactly in place are not counted. The mean therefore covers only real
            // moves: errors of 0.5 and 1.5 give a sum of 2.0, a count of 2, a mean of 1.0 and a
            // maximum of 1.5.
            if (it == before.end() || it->second == position)
                continue;
            const double error = glm::length(position - it->second);
            _maxCorrection = std::max(_maxCorrection, error);
            _correctionSum += error;
            ++_corrections;
            _lastCorrection[id] = error;
        }
    }

    // Sent once per TestGame, and before the first movement, because the input block below
    // requires _readySent.
    if (_loaded && !_readySent) {
        _handler->getClient().sendReady();
        _readySent = true;
    }
    if (_readySent && _driver) {
        ControlFactors controls;
        int heldBonus = -1;
        const int ownId = static_cast<int>(_handler->getPlayerId());
        // The driver runs inside the callback, where the player is at hand. If the callback does
        // not run, default controls are sent and heldBonus stays -1, so no bonus is asked for.
        _logic->getPlayerManager()->applyToPlayer(ownId, [&](IPlayer& self) {
            controls = _driver(*_logic, self);
            if (self.getBonus())
                heldBonus = self.getBonus()->getId();
        });
        _handler->getClient().sendMovement(controls.getTurn(), controls.getThrust(),
                                           controls.getBrake(), controls.getPitch());
        // Asks once per held bonus id. With bonus 7 in hand, the first racing frame sends the
        // request and stores 7; later frames stay quiet until a different id is held.
        if (_useBonuses && _logic->getState() == IGameLogic::Racing && heldBonus >= 0
            && heldBonus != _bonusAsked) {
            _handler->getClient().useBonus();
            _bonusAsked = heldBonus;
        }
    }
}

void TestGame::onCountdown(int remaining) { countdowns.push_back(remaining); }
void TestGame::onBonusCreated(const IBonus&) { ++bonusesCreated; }
void TestGame::onBonusRemoved(const IBonus&) {}
void TestGame::onPlayerTookBonus(const IPlayer&, const IBonus&) { ++bonusesTaken; }
void TestGame::onPlayerUsedBonus(const IPlayer&, const IBonus&) { ++bonusesUsed; }
void TestGame::onMineSpawned(const Mine&) { ++minesSpawned; }
void TestGame::onMineCollision(const IPlayer&, const Mine&) {}
void TestGame::onMineRemoved(const Mine&) { ++minesRemoved; }
void TestGame::onPlayerDied(const IPlayer& player) { diedPlayers.push_back(player.getId()); }
void TestGame::onChunkRemoved(unsigned) { ++chunksRemoved; }
void TestGame::onPlayerFell(const IPlayer&, const Movement&) {}
void TestGame::onPlayerFinished(const IPlayer& player) { finishedPlayers.push_back(player.getId()); }
void TestGame::onPlayersCollided(const IPlayer&, const IPlayer&) {}
void TestGame::onGameStarted() { ++gameStartedEvents; }

// --------------------------------------------------------- TestLobbyScreen

TestLobbyScreen::TestLobbyScreen(const std::string& login, const std::string& host, uint16_t port,
                                 HandlerFactory factory)
    : _handler(factory ? factory(login) : new NetworkHandler(login))
{
    _handler->connect(host, port);
}

TestLobbyScreen::~TestLobbyScreen()
{
    // After a handover the race screen owns the handler, and deleting it here as well would free
    // it twice.
    if (!_handedOver)
        delete _handler;
}

void TestLobbyScreen::frame()
{
    // Once handed over, the handler's lobby events belong to the new screen, and the pointer may
    // already be dangling.
    if (!_handedOver)
        _handler->dispatchLobbyEvents(*this);
}

NetworkHandler* TestLobbyScreen::takeHandler()
{
    // Gives null before the race has started and on a second call, so ownership passes at most
    // once.
    if (!gameStarted || _handedOver)
        return nullptr;
    _handedOver = true;
    return _handler;
}

void TestLobbyScreen::onServerInformations(const std::string& version, const std::string& name,
                                           const std::string&, uint32_t, bool, bool authRequired,
                                           const std::vector<std::string>&)
{
    order.push_back("serverInformations");
    serverInformations = true;
    serverName = name;
    protocolVersion = version;
    // A token takes precedence even if the server does not require one. When one is required and
    // none was set, nothing is sent and the lobby stays unauthenticated.
    if (!_token.empty())
        _handler->authenticateWithToken(_token);
    else if (!authRequired)
        _handler->authenticate();
}

void TestLobbyScreen::onPlayerJoined(uint32_t id, const std::string& name)
{
    order.push_back("playerJoined");
    joined.emplace_back(id, name);
    const std::vector<int> ids = playerIds(*_handler->getGameLogic());
    // Entry i belongs to joined[i] and tells whether the logic already had that player when the
    // event was handled.
    joinedInMirror.push_back(std::find(ids.begin(), ids.end(), static_cast<int>(id)) != ids.end());
}

void TestLobbyScreen::onPlayerLeft(uint32_t id)
{
    order.push_back("playerLeft");
    left.push_back(id);
    const std::vector<int> ids = playerIds(*_handler->getGameLogic());
    // The opposite test to the one for joins: true means the player was already gone from the
    // logic, with entry i matching left[i].
    leftGoneFromMirror.push_back(std::find(ids.begin(), ids.end(), static_cast<int>(id)) == ids.end());
}

void TestLobbyScreen::onGameStarted(int s)
{
    order.push_back("gameStarted");
    gameStarted = true;
    seed = s;
}

void TestLobbyScreen::onDisconnected()
{
    order.push_back("disconnected");
    disconnected = true;
}

void TestLobbyScreen::onConnected()
{
    order.push_back("connected");
    connected = true;
}

void TestLobbyScreen::onConnectionFailed()
{
    order.push_back("connectionFailed");
    connectionFailed = true;
}

void TestLobbyScreen::onAuthSuccess(const std::map<uint32_t, std::string>& players)
{
    order.push_back("authSuccess");
    authSucceeded = true;
    authPlayers = players;
    // Read from the handler during the callback, so these values show what it already knew when
    // success was reported.
    ownId = _handler->getPlayerId();
    ownLogin = _handler->getLogin();
    mirrorAtAuth = playerIds(*_handler->getGameLogic());
}

void TestLobbyScreen::onAuthError(const int& code)
{
    order.push_back("authError");
    authError = code;
}

// ---------------------------------------------------------- TestGameScreen

TestGameScreen::TestGameScreen(NetworkHandler* handler, int seed, Driver driver)
    : _handler(handler)
    , _driver(std::move(driver))
{
    seeds.push_back(seed);
    // The driver is copied, not moved, because each further race builds its controller from the
    // same one.
    _game = new TestGame(_handler, _driver);
    _game->start(seed);
}

TestGameScreen::~TestGameScreen()
{
    // The controller's destructor unregisters from the logic it got from the handler, so the
    // handler has to go last.
    delete _game;
    delete _handler;
}

void TestGameScreen::frame(float dt)
{
    // Dispatching may replace _game through onGameStarted, so the update below already runs on the
    // new race.
    _handler->dispatchLobbyEvents(*this);
    _game->update(dt);
}

void TestGameScreen::record()
{
    // Each call appends one entry to every list, so index i describes the race of seeds[i]. The
    // race in progress has a seed but no entry yet, and it gets none if the screen is destroyed
    // first.
    trackHashes.push_back(_game->trackHash());
    maxCorrections.push_back(_game->maxCorrection());
    meanCorrections.push_back(_game->meanCorrection());
    correctionCounts.push_back(_game->corrections());
    diedPlayers.push_back(_game->diedPlayers);
    racesSeenRacing.push_back(_game->sawRacing());
    lastCorrections.push_back(_game->lastCorrection());
    bonusCounts.push_back({_game->bonusesCreated, _game->bonusesTaken, _game->bonusesUsed, _game->minesSpawned});
}

void TestGameScreen::onGameStarted(int seed)
{
    seeds.push_back(seed);
    // The order matters: record reads the old controller, whose destructor then needs the old
    // logic for unregistering. Only after that may the logic be reset, and the new controller must
    // come last because it fetches the logic pointer when constructed.
    record();
    delete _game;
    _game = nullptr;
    _handler->resetGameLogic();
    _game = new TestGame(_handler, _driver);
    _game->start(seed);
}

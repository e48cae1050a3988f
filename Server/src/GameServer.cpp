/*
 * Runs a race on the server: events of the game logic become messages to the clients, and client
 * input is passed on to the logic. start launches the track generation on another thread, and
 * finishPreparation is polled to collect its result; until then update does nothing. Once the
 * track is ready, update waits until the players are ready or the time-out is over, starts the
 * warm-up, and broadcasts the movement of the players at a fixed period. The ready flags are
 * filled by start and changed by onPlayerReady and dropLeftPlayers.
 */
#include "GameServer.h"

#include "GameLogic.h"
#include "IBonus.h"
#include "IGameLogic.h"
#include "INetworkHandler.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "ControlFactors.h"
#include "Mine.h"
#include "Movement.h"
#include "NetworkRecords.h"

#include <chrono>
#include <cstdlib>

GameServer::GameServer(INetworkHandler* handler) : handler(handler)
{
    handler->getGameLogic()->addListener(this);
}

GameServer::~GameServer()
{
    // The task works on the logic, so the listener is removed only after it has ended.
    if (preparation.valid())
        preparation.wait();
    handler->getGameLogic()->removeListener(this);
}

void GameServer::start()
{
    IGameLogic* logic = handler->getGameLogic();
    // Drawn before the task starts, because std::rand has one hidden state for the process and the
    // order of draws would otherwise depend on the threads.
    const int seed = std::rand();

    allReady = false;
    readyPlayers.clear();
    broadcastTimer = 0.0f;
    readyWait = 0.0f;
    logic->getPlayerManager()->forEachPlayer(
        [this](IPlayer& player) { readyPlayers[static_cast<uint32_t>(player.getId())] = false; });

    // The same draws and the same track as generating it here; meanwhile the
    // logic stays Created and only its locked player list is used.
    preparation = std::async(std::launch::async, [logic, seed] { logic->generateTrack(seed); });
}

bool GameServer::finishPreparation()
{
    // A wait of 0 seconds only asks for the state, so the caller is not held up.
    if (!preparation.valid() || preparation.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // Rethrows an exception from the generation and leaves the future invalid, so true comes once
    // per start.
    preparation.get();
    return true;
}

void GameServer::update(float dt)
{
    if (isPreparing())
        return;
    IGameLogic* logic = handler->getGameLogic();
    logic->update(dt);

    const GameLogic::State state = logic->getState();
    if (state == GameLogic::Created || state == GameLogic::Ended)
        return;

    if (state == GameLogic::TrackReady)
    {
        if (!allReady)
        {
            // Dropping the last player who was not ready sets allReady, which is why the flag is
            // tested again before the time-out.
            dropLeftPlayers();
            readyWait += dt;
            if (!allReady && readyWait >= ReadyTimeout)
            {
                Logger::instance().error("Not every player reported ready after {} seconds, starting the race",
                                         ReadyTimeout);
                allReady = true;
            }
        }
        // Not an else branch: allReady may have been set just above, and the warm-up then starts
        // in the same update.
        if (allReady)
        {
            logic->start(WarmUpSeconds);
            handler->getServer()->sendWarmUpTime(WarmUpSeconds);
        }
    }

    broadcastTimer += dt;
    if (broadcastTimer < BroadcastPeriod)
        return;

    Network::Server* server = handler->getServer();
    logic->getPlayerManager()->forEachPlayer([server](IPlayer& player) {
        const Movement& movement = player.getMovement();
        const ControlFactors& controls = player.getControls();
        server->sendPlayerInformations(static_cast<uint32_t>(player.getId()),
                                       static_cast<uint32_t>(player.getRank()),
                                       Network::Movement(movement.position, movement.orientation, movement.velocity),
                                       Network::MovementFactor(controls.getTurn(), controls.getThrust(), controls.getBrake()));
    });
    // Set to zero and not reduced by the period, so one long step leads to one broadcast and not
    // to several in a row.
    broadcastTimer = 0.0f;
}

// With no entries the loop finds nobody to wait for and the result stays true.
void GameServer::evaluateReady()
{
    allReady = true;
    for (const auto& entry : readyPlayers)
    {
        if (!entry.second)
        {
            allReady = false;
            break;
        }
    }
}

// Only players who are not ready can hold up the start, so only they are looked up. Example: 1 is
// ready and 2 has left without reporting; 2 is erased and the race can start.
void GameServer::dropLeftPlayers()
{
    IPlayerManager* players = handler->getGameLogic()->getPlayerManager();
    bool dropped = false;
    for (auto it = readyPlayers.begin(); it != readyPlayers.end();)
    {
        // The empty callback makes this a mere test whether the player still exists.
        if (!it->second && !players->applyToPlayer(static_cast<int>(it->first), [](IPlayer&) {}))
        {
            it = readyPlayers.erase(it);
            dropped = true;
        }
        else
            ++it;
    }
    if (dropped)
        evaluateReady();
}

void GameServer::onPlayerReady(Network::Server::Client*, uint32_t id)
{
    // Also adds an id that start did not list, already marked as ready.
    readyPlayers[id] = true;
    evaluateReady();
}

void GameServer::onPlayerMovement(Network::Server::Client*, uint32_t id, float turn, float thrust, float brake,
                                  float pitch)
{
    handler->getGameLogic()->setPlayerInput(static_cast<int>(id), turn, thrust, brake, pitch);
}

void GameServer::onUseBonus(Network::Server::Client*, uint32_t id)
{
    IGameLogic* logic = handler->getGameLogic();
    // A request that arrives during the warm-up or after the end is dropped without an answer.
    if (logic->getState() != GameLogic::Racing)
        return;
    IPlayerManager* players = logic->getPlayerManager();
    players->applyToPlayer(static_cast<int>(id), [players](IPlayer& player) { players->useBonus(player); });
}

void GameServer::onCountdown(int) {}

void GameServer::onBonusCreated(const IBonus& bonus)
{
    const Movement& movement = bonus.getMovement();
    handler->getServer()->sendBonusCreated(static_cast<uint32_t>(bonus.getId()), static_cast<uint32_t>(bonus.getType()),
                                           Network::Position(movement.position, movement.orientation),
                                           static_cast<uint32_t>(bonus.getChunkId()));
}

void GameServer::onBonusRemoved(const IBonus&) {}

void GameServer::onPlayerTookBonus(const IPlayer& player, const IBonus& bonus)
{
    handler->getServer()->sendBonusTaken(static_cast<uint32_t>(bonus.getId()), static_cast<uint32_t>(player.getId()));
}

void GameServer::onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus)
{
    handler->getServer()->sendBonusUsed(static_cast<uint32_t>(bonus.getId()), static_cast<uint32_t>(player.getId()));
}

void GameServer::onMineSpawned(const Mine& mine)
{
    const Movement& movement = mine.getMovement();
    handler->getServer()->sendMineSpawned(mine.getId(), Network::Position(movement.position, movement.orientation),
                                          static_cast<uint32_t>(mine.getChunkId()));
}

void GameServer::onMineCollision(const IPlayer& player, const Mine& mine)
{
    handler->getServer()->sendMineCollision(mine.getId(), static_cast<uint32_t>(player.getId()));
}

void GameServer::onMineRemoved(const Mine&) {}
void GameServer::onPlayerDied(const IPlayer&) {}
void GameServer::onChunkRemoved(unsigned) {}

// The movement is not passed on; clients learn only who fell.
void GameServer::onPlayerFell(const IPlayer& player, const Movement&)
{
    handler->getServer()->sendPlayerFallen(static_cast<uint32_t>(player.getId()));
}

void GameServer::onPlayerFinished(const IPlayer&) {}
void GameServer::onPlayersCollided(const IPlayer&, const IPlayer&) {}
void GameServer::onGameStarted() {}

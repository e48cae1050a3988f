#include "NetworkHandler.h"

#include "ENet/ENetServer.h"
#include "GameLogic.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "LogText.h"
#include "Logger/Logger.h"
#include "PlayerManager.h"
#include "RankingText.h"
#include "ServerConfig.h"
#include "ZELKServer.h"

#include <map>

std::atomic<bool> NetworkHandler::stopRequested{false};

NetworkHandler::NetworkHandler(IGameLogic* logic, ServerConfig* config)
    : logic(logic),
      config(config),
      maxPlayerCount(static_cast<uint16_t>(config->getMaxPlayerCount())),
      registrationEnabled(config->getBool(RegisterOnZelk)),
      lobby(this),
      game(this)
{
}

NetworkHandler::~NetworkHandler()
{
    stopRegistration();
}

void NetworkHandler::requestStop()
{
    stopRequested.store(true);
}

void NetworkHandler::clearStopRequest()
{
    stopRequested.store(false);
}

bool NetworkHandler::run(uint16_t port)
{
    // Stopped during the registration: a clean stop, not a failed start.
    if (!start(port))
        return stopRequested.load() && server != nullptr;
    Timer timer(this, LoopPeriodMs);
    timer.run();
    return !failed;
}

bool NetworkHandler::start(uint16_t port)
{
    this->port = port;
    transport = new Network::ENet::ENetServer();
    server.reset(transport);
    if (!server->start(port, maxPlayerCount))
    {
        Logger::instance().error("Unable to connect the server");
        server.reset();
        transport = nullptr;
        return false;
    }
    // Each pass flushes once: the messages a client gets in one pass share a
    // datagram instead of costing one each.
    transport->setDeferredFlush(true);
    // Started on port 0, the system picked the port: tell the real one.
    this->port = transport->getPort();
    Logger::instance().info("Server running on port {}...", this->port);

    return !registrationEnabled || startRegistration();
}

void NetworkHandler::logRanking() const
{
    Logger::instance().info("Race over: {}", rankingText(logic->getRanking(), escapeForLog));
}

bool NetworkHandler::onTimeout(float dt)
{
    if (stopRequested.load())
        return false;

    updateRegistration(dt);
    server->receive(lobby, game);
    lobby.update(dt);

    if (lobby.getState() == LobbyServer::Start && !raceUnderWay())
        game.start();
    if (game.finishPreparation())
    {
        server->sendGameStarted(logic->getSeed());
        // As the wire carries it: a signed 32-bit value.
        Logger::instance().info("Race started on seed {}", static_cast<int32_t>(logic->getSeed()));
    }

    game.update(dt);

    if (logic->getState() == GameLogic::Ended)
    {
        logRanking();
        // The clone keeps the players and the listeners (the race driver among
        // them) and starts over in Created.
        logic.reset(logic->clone());
        lobby.restartCountdown();
    }

    // Everything this pass sent leaves now, before a registration may block.
    transport->flush();

    if (!renewRegistrationIfNeeded())
    {
        failed = true;
        return false;
    }
    return !stopRequested.load();
}

bool INetworkHandler::raceUnderWay()
{
    return getGameLogic()->getState() != IGameLogic::Created;
}

bool NetworkHandler::raceUnderWay()
{
    return game.isPreparing() || logic->getState() != GameLogic::Created;
}

void NetworkHandler::acceptPlayer(Network::Server::Client* client, const std::string& login)
{
    if (raceUnderWay())
    {
        releaseClient(client, true);
        return;
    }

    IPlayerManager* players = logic->getPlayerManager();
    int error = -1;
    if (players->getPlayerCount() >= config->getMaxPlayerCount())
        error = 0;
    else if (players->hasPlayerNamed(login) ||
             players->applyToPlayer(PlayerManager::idFromName(login), [](IPlayer&) {}))
        error = 1; // ids come from the login: two players under one id cannot be told apart
    if (error >= 0)
    {
        client->sendAuthError(error);
        releaseClient(client, true);
        return;
    }

    std::map<uint32_t, std::string> present;
    players->forEachPlayer(
        [&present](IPlayer& player) { present[static_cast<uint32_t>(player.getId())] = player.getName(); });

    IPlayer* player = players->addPlayer(login);
    const uint32_t id = static_cast<uint32_t>(player->getId());
    Logger::instance().info("Player {} (#{}) joined", escapeForLog(player->getName()), id);

    client->sendAuthSuccess(id, present);
    if (lobby.getState() == LobbyServer::CountingDown)
        client->sendTimeBeforeGameStart(lobby.getCountdown().getRemaining());
    server->broadcastPlayerJoined(id, player->getName());
    releaseClient(client, false);
}

void NetworkHandler::checkToken(Network::Server::Client* client, const std::string& login, const std::string& token)
{
    // Without a web registration nothing can check the token; start-up refuses
    // the only configuration in which the lobby would ask.
    if (webRegistration)
        webRegistration->checkToken(client, login, token);
}

void NetworkHandler::releaseClient(Network::Server::Client* client, bool destroy)
{
    server->releaseClient(client, destroy);
}

// --- Web registration ---------------------------------------------------

bool NetworkHandler::startRegistration()
{
    // Up to five blocking attempts; false ends the program.
    webRegistration = new ZELKServer(this, port);
    return webRegistration->connect([] { return stopRequested.load(); });
}

void NetworkHandler::updateRegistration(float dt)
{
    // Pings, and delivery of finished token checks.
    if (webRegistration)
        webRegistration->update(dt);
}

bool NetworkHandler::renewRegistrationIfNeeded()
{
    // After a failed ping, and only while no race runs, register again; false
    // when that fails.
    if (!webRegistration || !webRegistration->pingFailed())
        return true;
    const GameLogic::State state = logic->getState();
    if (game.isPreparing() || (state != GameLogic::Created && state != GameLogic::Ended))
        return true;
    // A stop request during it is no failure: the loop ends after this pass.
    return webRegistration->connect([] { return stopRequested.load(); }) || stopRequested.load();
}

void NetworkHandler::stopRegistration()
{
    delete webRegistration;
    webRegistration = nullptr;
}

/*
 * Moves the lobby from waiting for players to the start of a race, and answers clients that
 * connect, ask for information, log in or leave. Each update takes at most one step of the state
 * machine, reading the player count from the current race logic and the limits from the
 * configuration. Login requests are screened here, then handed to the handler, which admits the
 * player or has the token checked.
 */
#include "LobbyServer.h"

#include "GameLogic.h"
#include "IGameLogic.h"
#include "INetworkHandler.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "Protocol.h"
#include "ServerConfig.h"

#include <vector>

namespace
{
constexpr int ErrorInvalidCredentials = 3;

// UTF-8 characters: every byte that does not continue a sequence.
std::size_t characterCount(const std::string& text)
{
    // In UTF-8 a continuation byte has 10 as its top two bits: "é" is 0xC3 0xA9, and only 0xC3 is
    // counted, giving 1.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80)
            ++count;
    return count;
}
} // namespace

bool LobbyServer::isAcceptableLogin(const std::string& login)
{
    return !login.empty() && login.size() <= MaxLoginBytes && characterCount(login) <= MaxLoginCharacters;
}

LobbyServer::LobbyServer(INetworkHandler* handler) : handler(handler) {}

std::size_t LobbyServer::missingPlayers() const
{
    const std::size_t players = handler->getGameLogic()->getPlayerManager()->getPlayerCount();
    const std::size_t wanted = handler->getConfig()->getMinPlayerCount();
    // Both counts are unsigned, so the comparison must come first: with 2 wanted, 1 player gives
    // 1, while 3 players give 0 instead of wrapping to a huge number.
    return players < wanted ? wanted - players : 0;
}

bool LobbyServer::hasEnoughPlayers() const
{
    return missingPlayers() == 0;
}

void LobbyServer::update(float dt)
{
    if (state == Waiting)
    {
        if (hasEnoughPlayers())
            state = Ready;
        return;
    }
    if (state == Ready)
    {
        const int seconds = handler->getConfig()->getInt(SecondsBeforeGameStart, 0);
        countdown.reset(seconds);
        handler->getServer()->sendTimeBeforeGameStart(seconds);
        state = CountingDown;
    }
    else if (state == CountingDown)
    {
        countdown.update(dt);
        // Players may have left during the countdown, so the count is checked again. Start has no
        // branch in this method: the state stays there until restartCountdown.
        if (countdown.isFinished())
            state = hasEnoughPlayers() ? Start : Waiting;
    }
}

void LobbyServer::restartCountdown()
{
    const int seconds = handler->getConfig()->getInt(SecondsBeforeGameStart, 0);
    countdown.reset(seconds);
    handler->getServer()->sendTimeBeforeGameEnd(seconds);
    state = CountingDown;
}

void LobbyServer::onNewConnection(Network::Server::Client* client)
{
    onServerInformationsRequest(client);
    if (handler->raceUnderWay())
        client->disconnect();
}

void LobbyServer::onPlayerLeft(uint32_t id)
{
    // The others are told only when a player was really removed; an unknown id is just logged.
    if (handler->getGameLogic()->getPlayerManager()->removePlayer(static_cast<int>(id)))
    {
        handler->getServer()->broadcastPlayerLeft(id);
        Logger::instance().info("Player #{} left.", id);
    }
    else
        Logger::instance().error("Player with invalid id #{} left.", id);
}

void LobbyServer::onServerInformationsRequest(Network::Server::Client* client)
{
    IGameLogic* logic = handler->getGameLogic();
    const ServerConfig* config = handler->getConfig();

    std::vector<std::string> names;
    logic->getPlayerManager()->forEachPlayer([&names](IPlayer& player) { names.push_back(player.getName()); });

    client->sendServerInformations(Network::PROTOCOL_VERSION, config->getString(Name), config->getString(MOTD),
                                   config->getMaxPlayerCount(), logic->getState() == GameLogic::Racing,
                                   config->getBool(RequireAuthentification), names);
}

void LobbyServer::onAuthenticationRequest(Network::Server::Client* client, const std::string& protocolVersion,
                                          const std::string& login, const std::string* token)
{
    if (handler->raceUnderWay())
    {
        handler->releaseClient(client, true);
        return;
    }

    // A negative value means no objection so far. The checks run in order and the first failure
    // decides the code, so a wrong version hides a bad login.
    int error = -1;
    if (protocolVersion != Network::PROTOCOL_VERSION)
        error = 4;
    else if (!isAcceptableLogin(login))
        error = ErrorInvalidCredentials;
    else if (handler->getConfig()->getBool(RequireAuthentification))
    {
        if (token)
        {
            // The answer comes later, so the client must not be released here.
            handler->checkToken(client, login, *token);
            return;
        }
        error = 2;
    }

    if (error < 0)
    {
        handler->acceptPlayer(client, login);
        return;
    }
    // The refusal goes out first, because the release destroys the client.
    client->sendAuthError(error);
    handler->releaseClient(client, true);
}

#pragma once

#include "Countdown.h"
#include "Server.h"

#include <cstddef>
#include <cstdint>
#include <string>

class INetworkHandler;

// The server's lobby: answers the messages before and around a race and runs
// the state machine that waits for enough players, counts down and signals
// the main loop to start a race.
class LobbyServer : public Network::Server::ILobbyMessageHandler
{
public:
    enum State : int
    {
        Waiting = 0,      // not enough players
        Ready = 1,        // enough players: the countdown starts on the next update
        CountingDown = 2,
        Start = 3         // the main loop starts a race; kept for the whole race
    };

    // A login is a name shown on every player's screen and in every message
    // that lists the players: it must fit there (and in one packet).
    static constexpr std::size_t MaxLoginCharacters = 32;
    static constexpr std::size_t MaxLoginBytes = 4 * MaxLoginCharacters;
    // Not empty, at most MaxLoginCharacters UTF-8 characters and MaxLoginBytes.
    static bool isAcceptableLogin(const std::string& login);

    explicit LobbyServer(INetworkHandler* handler);

    void update(float dt);
    // After a race: counts down to the next one.
    void restartCountdown();

    State getState() const { return state; }
    Countdown& getCountdown() { return countdown; }
    std::size_t missingPlayers() const;
    bool hasEnoughPlayers() const;

    void onNewConnection(Network::Server::Client* client) override;
    void onPlayerLeft(uint32_t id) override;
    void onServerInformationsRequest(Network::Server::Client* client) override;
    void onAuthenticationRequest(Network::Server::Client* client, const std::string& protocolVersion,
                                 const std::string& login, const std::string* token) override;

private:
    INetworkHandler* handler;
    State state = Waiting;
    Countdown countdown{0, nullptr};
};

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NetworkRecords.h"

namespace Network {

// The dedicated server's end of the game protocol: the UDP endpoint, the
// registry of admitted players' connections and the connections whose
// authentication is still being decided. receive runs the handlers on the
// calling thread; sends are safe from any thread.
class Server
{
public:
    // One remote connection. Objects handed to the handlers by receive are
    // owned by the server; see receive for how long they live.
    class Client
    {
    public:
        virtual ~Client() {}

        // Round-trip time in milliseconds, 0 when unknown or disconnected.
        virtual unsigned getPing() = 0;
        // Closes the connection once the messages already sent have gone out.
        virtual void disconnect() = 0;
        // Answers the admission and registers this connection under `id`.
        virtual void sendAuthSuccess(std::uint32_t id, const std::map<std::uint32_t, std::string>& players) = 0;
        // Answers a refusal (codes 0 to 4; others are sent as 5) and then
        // closes the connection once the answer has gone out.
        virtual void sendAuthError(const int& code) = 0;
        virtual void sendServerInformations(const std::string& protocolVersion, const std::string& name,
                                            const std::string& motd, std::uint32_t maxPlayerCount, bool inGame,
                                            bool authRequired, const std::vector<std::string>& playerNames) = 0;
        virtual void sendTimeBeforeGameStart(std::uint32_t seconds) = 0;
    };

    class ILobbyMessageHandler
    {
    public:
        virtual ~ILobbyMessageHandler() {}

        virtual void onNewConnection(Client* client) = 0;
        // Only for connections that were admitted.
        virtual void onPlayerLeft(std::uint32_t id) = 0;
        virtual void onServerInformationsRequest(Client* client) = 0;
        // `token` is null when the request carries none; it and both strings
        // are valid only during the call. Never called for a connection that
        // is already admitted.
        virtual void onAuthenticationRequest(Client* client, const std::string& protocolVersion,
                                             const std::string& login, const std::string* token) = 0;
    };

    // Race messages; only admitted connections reach them, `id` being the id
    // the connection was registered under.
    class IGameMessageHandler
    {
    public:
        virtual ~IGameMessageHandler() {}

        virtual void onPlayerReady(Client* client, std::uint32_t id) = 0;
        virtual void onPlayerMovement(Client* client, std::uint32_t id, float turn, float thrust, float brake,
                                      float pitch) = 0;
        virtual void onUseBonus(Client* client, std::uint32_t id) = 0;
    };

    virtual ~Server() {}

    virtual bool start(std::uint16_t port, std::uint16_t maxPlayers) = 0;
    virtual void stop() = 0;
    // Drains every waiting packet and connection event, one handler call each.
    // A Client passed for a connection that is neither admitted nor pending
    // lives only for that call, unless the call leaves an authentication
    // request undecided (it then becomes pending) or admits it.
    virtual void receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game) = 0;
    virtual void kickPlayer(std::uint32_t id) = 0;
    virtual void sendPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                                        const Network::MovementFactor& factors) = 0;
    virtual void sendGameStarted(int seed) = 0;
    // To every connection but the one registered under `id`.
    virtual void broadcastPlayerJoined(std::uint32_t id, const std::string& name) = 0;
    virtual void broadcastPlayerLeft(std::uint32_t id) = 0;
    virtual void sendTimeBeforeGameStart(std::uint32_t seconds) = 0;
    virtual void sendTimeBeforeGameEnd(std::uint32_t seconds) = 0;
    virtual void sendWarmUpTime(std::uint32_t seconds) = 0;
    virtual void sendBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                                  std::uint32_t chunkId) = 0;
    virtual void sendBonusTaken(std::uint32_t bonusId, std::uint32_t playerId) = 0;
    virtual void sendBonusUsed(std::uint32_t bonusId, std::uint32_t playerId) = 0;
    virtual void sendMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId) = 0;
    virtual void sendMineCollision(std::uint32_t mineId, std::uint32_t playerId) = 0;
    virtual void sendPlayerFallen(std::uint32_t playerId) = 0;
    // Takes the client out of the pending list; destroys it when `destroy`
    // (a registered client is then also taken out of the registry).
    virtual void releaseClient(Client* client, bool destroy) = 0;
};

} // namespace Network

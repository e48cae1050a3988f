#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NetworkRecords.h"

namespace Network {

// The client's end of the game protocol: one connection to one game server.
// connect, receive and disconnect run on one thread (the network thread);
// the send operations may run on another thread at the same time.
class Client
{
public:
    // Connection notices and lobby messages.
    class ILobbyMessageHandler
    {
    public:
        virtual ~ILobbyMessageHandler() {}

        virtual void onConnected() = 0;
        virtual void onConnectionFailed() = 0;
        virtual void onDisconnected() = 0;
        virtual void onPlayerJoined(std::uint32_t id, const std::string& name) = 0;
        virtual void onPlayerLeft(std::uint32_t id) = 0;
        virtual void onServerInformations(const std::string& protocolVersion, const std::string& name,
                                          const std::string& motd, std::uint32_t maxPlayerCount, bool inGame,
                                          bool authRequired, const std::vector<std::string>& playerNames) = 0;
        virtual void onAuthSuccess(std::uint32_t ownId, const std::map<std::uint32_t, std::string>& players) = 0;
        // code 0 to 5, as AuthenticationResponse.Error numbers them
        virtual void onAuthError(const int& code) = 0;
        virtual void onGameStarted(int seed) = 0;
        virtual void onGameStartCountdown(std::uint32_t seconds) = 0;
        virtual void onGameEndCountdown(std::uint32_t seconds) = 0;
    };

    // Race messages.
    class IGameMessageHandler
    {
    public:
        virtual ~IGameMessageHandler() {}

        virtual void onWarmUpTime(std::uint32_t seconds) = 0;
        virtual void onPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                                          const Network::MovementFactor& factors) = 0;
        virtual void onBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                                    std::uint32_t chunkId) = 0;
        // No message leads here; kept for the handlers' symmetry with the race events.
        virtual void onBonusRemoved(std::uint32_t id) = 0;
        virtual void onBonusTaken(std::uint32_t bonusId, std::uint32_t playerId) = 0;
        virtual void onBonusUsed(std::uint32_t bonusId, std::uint32_t playerId) = 0;
        virtual void onMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId) = 0;
        virtual void onMineCollision(std::uint32_t mineId, std::uint32_t playerId) = 0;
        virtual void onPlayerFallen(std::uint32_t playerId) = 0;
    };

    virtual ~Client() {}

    // Starts a connection attempt; true only means the attempt is under way.
    // The outcome arrives through receive as onConnected or onConnectionFailed.
    virtual bool connect(const std::string& host, std::uint16_t port) = 0;
    virtual void disconnect() = 0;
    // Handles every pending packet and connection event.
    virtual void receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game) = 0;
    virtual void requestServerInformations() = 0;
    virtual void authenticateWithToken(const std::string& login, const std::string& token) = 0;
    virtual void authenticate(const std::string& login) = 0;
    virtual void sendMovement(float turn, float thrust, float brake, float pitch) = 0;
    virtual void useBonus() = 0;
    virtual void sendReady() = 0;
};

} // namespace Network

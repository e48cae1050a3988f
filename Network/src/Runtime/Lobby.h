#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Client.h"
#include "Runtime/EventQueue.h"

class LobbyEventHandler;
class NetworkHandler;

// The client's lobby-message handler. Runs on the network thread: keeps the
// mirror's player list in step with the server through its owner, and turns
// every lobby message into an event for the main thread.
class Lobby : public Network::Client::ILobbyMessageHandler
{
public:
    explicit Lobby(NetworkHandler* owner);
    ~Lobby() override;

    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    void onConnected() override;
    void onConnectionFailed() override;
    void onDisconnected() override;
    void onPlayerJoined(uint32_t id, const std::string& name) override;
    void onPlayerLeft(uint32_t id) override;
    void onServerInformations(const std::string& protocolVersion, const std::string& name,
                              const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                              bool authRequired, const std::vector<std::string>& playerNames) override;
    void onAuthSuccess(uint32_t ownId, const std::map<uint32_t, std::string>& players) override;
    void onAuthError(const int& code) override;
    void onGameStarted(int seed) override;
    void onGameStartCountdown(uint32_t seconds) override;
    void onGameEndCountdown(uint32_t seconds) override;

    // Main thread: delivers and deletes the queued lobby events.
    void dispatchEvents(LobbyEventHandler& handler);

private:
    NetworkHandler* _owner;
    EventQueue _events;
};

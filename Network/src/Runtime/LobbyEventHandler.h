/*
 * Declares the callbacks that queued lobby events make when NetworkHandler::dispatchLobbyEvents
 * delivers them on the main thread. The empty bodies cast their arguments to void so that unused
 * parameters raise no warnings.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Receiver of lobby events on the main thread (the lobby screen, then the
// race screen). Every operation does nothing unless overridden.
class LobbyEventHandler
{
public:
    virtual ~LobbyEventHandler() = default;

    virtual void onServerInformations(const std::string& protocolVersion, const std::string& name,
                                      const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                                      bool authRequired, const std::vector<std::string>& playerNames)
    {
        (void)protocolVersion; (void)name; (void)motd; (void)maxPlayerCount;
        (void)inGame; (void)authRequired; (void)playerNames;
    }
    virtual void onPlayerJoined(uint32_t id, const std::string& name) { (void)id; (void)name; }
    virtual void onPlayerLeft(uint32_t id) { (void)id; }
    virtual void onGameStarted(int seed) { (void)seed; }
    virtual void onDisconnected() {}
    virtual void onConnected() {}
    // Comes in place of onConnected when an attempt fails; both stem from the same event class.
    virtual void onConnectionFailed() {}
    // The own id is not among the arguments; a receiver reads it from
    // NetworkHandler::getPlayerId().
    virtual void onAuthSuccess(const std::map<uint32_t, std::string>& players) { (void)players; }
    virtual void onAuthError(const int& code) { (void)code; }
};

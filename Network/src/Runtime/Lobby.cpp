/*
 * Turns network callbacks into events that wait in a queue until dispatchEvents delivers them to a
 * lobby handler in order of arrival. Joins, departures and the admission also go to the owning
 * NetworkHandler, before their event is queued. The two countdown callbacks queue nothing.
 */
#include "Runtime/Lobby.h"

#include "Runtime/EventAuthError.h"
#include "Runtime/EventAuthSuccess.h"
#include "Runtime/EventConnected.h"
#include "Runtime/EventDisconnected.h"
#include "Runtime/EventGameStarted.h"
#include "Runtime/EventPlayerJoined.h"
#include "Runtime/EventPlayerLeft.h"
#include "Runtime/EventServerInformations.h"
#include "Runtime/NetworkHandler.h"

// The owner must not be null: the join, leave and admission callbacks use it unchecked.
Lobby::Lobby(NetworkHandler* owner)
    : _owner(owner)
{
}

Lobby::~Lobby() = default;

void Lobby::onConnected()
{
    _events.push(new EventConnected(true));
}

void Lobby::onConnectionFailed()
{
    _events.push(new EventConnected(false));
}

void Lobby::onDisconnected()
{
    _events.push(new EventDisconnected());
}

// The three player-list messages change the mirror first, so a screen that
// handles the event already finds the new list in the logic.
void Lobby::onPlayerJoined(uint32_t id, const std::string& name)
{
    _owner->addPlayer(id, name);
    _events.push(new EventPlayerJoined(id, name));
}

void Lobby::onPlayerLeft(uint32_t id)
{
    _owner->removePlayer(id);
    _events.push(new EventPlayerLeft(id));
}

void Lobby::onServerInformations(const std::string& protocolVersion, const std::string& name,
                                 const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                                 bool authRequired, const std::vector<std::string>& playerNames)
{
    _events.push(new EventServerInformations(protocolVersion, name, motd, maxPlayerCount, inGame,
                                             authRequired, playerNames));
}

void Lobby::onAuthSuccess(uint32_t ownId, const std::map<uint32_t, std::string>& players)
{
    // The event carries only the player list, so the owner is the one place that receives ownId;
    // it must have it before a handler can see the event.
    _owner->onAuthSuccess(ownId, players);
    _events.push(new EventAuthSuccess(players));
}

void Lobby::onAuthError(const int& code)
{
    _events.push(new EventAuthError(code));
}

void Lobby::onGameStarted(int seed)
{
    _events.push(new EventGameStarted(seed));
}

// The lobby shows no countdown of its own.
void Lobby::onGameStartCountdown(uint32_t seconds)
{
    (void)seconds;
}

void Lobby::onGameEndCountdown(uint32_t seconds)
{
    (void)seconds;
}

// Handlers run on the calling thread, and events queued during the drain are delivered by the same
// call.
void Lobby::dispatchEvents(LobbyEventHandler& handler)
{
    _events.drainDispatch(handler);
}

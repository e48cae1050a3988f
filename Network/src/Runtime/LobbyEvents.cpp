/*
 * Implements the lobby events as small command objects: a constructor stores a message's values in
 * fields, and dispatch later passes them to one callback of the LobbyEventHandler it is given.
 * That split lets the network thread build an event while the main thread alone runs the handler's
 * code. The events hold no handler, so whichever screen is current at delivery receives them.
 */
#include "Runtime/EventAuthError.h"
#include "Runtime/EventAuthSuccess.h"
#include "Runtime/EventConnected.h"
#include "Runtime/EventDisconnected.h"
#include "Runtime/EventGameStarted.h"
#include "Runtime/EventPlayerJoined.h"
#include "Runtime/EventPlayerLeft.h"
#include "Runtime/EventServerInformations.h"
#include "Runtime/LobbyEventHandler.h"

EventConnected::EventConnected(bool connected)
    : _connected(connected)
{
}

void EventConnected::dispatch(LobbyEventHandler& handler)
{
    // One class covers both outcomes of a connection attempt: true leads to onConnected, false to
    // onConnectionFailed, never both.
    if (_connected)
        handler.onConnected();
    else
        handler.onConnectionFailed();
}

void EventDisconnected::dispatch(LobbyEventHandler& handler)
{
    handler.onDisconnected();
}

EventPlayerJoined::EventPlayerJoined(uint32_t id, const std::string& name)
    : _name(name)
    , _id(id)
{
}

void EventPlayerJoined::dispatch(LobbyEventHandler& handler)
{
    handler.onPlayerJoined(_id, _name);
}

EventPlayerLeft::EventPlayerLeft(uint32_t id)
    : _id(id)
{
}

void EventPlayerLeft::dispatch(LobbyEventHandler& handler)
{
    handler.onPlayerLeft(_id);
}

EventServerInformations::EventServerInformations(const std::string& protocolVersion,
                                                 const std::string& name, const std::string& motd,
                                                 uint32_t maxPlayerCount, bool inGame,
                                                 bool authRequired,
                                                 const std::vector<std::string>& playerNames)
    : _protocolVersion(protocolVersion)
    , _name(name)
    , _motd(motd)
    , _maxPlayerCount(maxPlayerCount)
    , _inGame(inGame)
    , _authRequired(authRequired)
    , _playerNames(playerNames)
{
}

void EventServerInformations::dispatch(LobbyEventHandler& handler)
{
    // The strings and the list go out as references to this event's fields, and the queue deletes
    // events after delivery, so a handler must copy what it wants to keep.
    handler.onServerInformations(_protocolVersion, _name, _motd, _maxPlayerCount, _inGame,
                                 _authRequired, _playerNames);
}

EventAuthSuccess::EventAuthSuccess(const std::map<uint32_t, std::string>& players)
    : _players(players)
{
}

void EventAuthSuccess::dispatch(LobbyEventHandler& handler)
{
    // The map is the event's own field too, valid for the handler only during this call.
    handler.onAuthSuccess(_players);
}

EventAuthError::EventAuthError(int code)
    : _code(code)
{
}

void EventAuthError::dispatch(LobbyEventHandler& handler)
{
    handler.onAuthError(_code);
}

EventGameStarted::EventGameStarted(int seed)
    : _seed(seed)
{
}

void EventGameStarted::dispatch(LobbyEventHandler& handler)
{
    handler.onGameStarted(_seed);
}

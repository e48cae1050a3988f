#pragma once

class LobbyEventHandler;
class IGameLogic;

// A message from the game server, packed on the network thread and handed to
// the main thread through an EventQueue. Lobby events override dispatch,
// race events override apply; the other operation does nothing.
class IEvent
{
public:
    virtual ~IEvent() = default;

    virtual void dispatch(LobbyEventHandler& handler) { (void)handler; }
    virtual void apply(IGameLogic* logic) { (void)logic; }
};

#pragma once

#include "Runtime/IEvent.h"

// The connection was closed by the server or lost.
class EventDisconnected : public IEvent
{
public:
    void dispatch(LobbyEventHandler& handler) override;
};

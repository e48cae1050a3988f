#pragma once

#include "Runtime/IEvent.h"

// The connection attempt ended: accepted (true) or failed (false).
class EventConnected : public IEvent
{
public:
    explicit EventConnected(bool connected);
    void dispatch(LobbyEventHandler& handler) override;

private:
    bool _connected;
};

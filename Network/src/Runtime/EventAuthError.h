#pragma once

#include "Runtime/IEvent.h"

// Refusal by the server: 0 full, 1 login taken, 2 authentication required,
// 3 invalid credentials, 4 protocol version differs, 5 unknown.
class EventAuthError : public IEvent
{
public:
    explicit EventAuthError(int code);
    void dispatch(LobbyEventHandler& handler) override;

private:
    int _code;
};

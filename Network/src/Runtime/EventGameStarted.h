#pragma once

#include "Runtime/IEvent.h"

// A race starts on the given track seed.
class EventGameStarted : public IEvent
{
public:
    explicit EventGameStarted(int seed);
    void dispatch(LobbyEventHandler& handler) override;

private:
    int _seed;
};

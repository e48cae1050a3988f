#pragma once

#include <cstdint>

#include "Runtime/IEvent.h"

// The server starts the race: warm-up of the given seconds.
class EventWarmUpTime : public IEvent
{
public:
    explicit EventWarmUpTime(uint32_t seconds);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _seconds;
};

#pragma once

#include <cstdint>

#include "Runtime/IEvent.h"

// A player used the bonus it holds.
class EventBonusUsed : public IEvent
{
public:
    explicit EventBonusUsed(uint32_t playerId);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _playerId;
};

#pragma once

#include <cstdint>

#include "Runtime/IEvent.h"

// A ship hit a mine on the server: the mirror only removes the mine. The
// message names the ship too, but the mirror has no use for it.
class EventMineCollision : public IEvent
{
public:
    EventMineCollision(uint32_t mineId, uint32_t playerId);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _mineId;
};

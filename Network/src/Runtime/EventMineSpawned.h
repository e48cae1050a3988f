/*
 * Carries a new mine's id, placement and track chunk until apply hands them to the logic.
 */
#pragma once

#include <cstdint>

#include "Movement.h"
#include "Runtime/IEvent.h"

class EventMineSpawned : public IEvent
{
public:
    EventMineSpawned(uint32_t id, const Movement& movement, uint32_t chunkId);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _id;
    Movement _movement;
    uint32_t _chunkId;
};

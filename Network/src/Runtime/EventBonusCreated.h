#pragma once

#include <cstdint>

#include "Movement.h"
#include "Runtime/IEvent.h"

// A bonus placed on the track by the server.
class EventBonusCreated : public IEvent
{
public:
    // effect: the bonus type (0 Boost, 1 Shield, 2 Mine, 3 See Farther).
    EventBonusCreated(uint32_t id, const Movement& movement, uint32_t effect, uint32_t chunkId);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _id;
    Movement _movement;
    uint32_t _effect;
    uint32_t _chunkId;
};

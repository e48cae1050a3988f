#pragma once

#include <cstdint>

#include "ControlFactors.h"
#include "Movement.h"
#include "Runtime/IEvent.h"

// The server's pose, velocity, rank and inputs of one ship; overwrites the
// mirror's.
class EventPlayerInformations : public IEvent
{
public:
    EventPlayerInformations(uint32_t id, uint32_t rank, const Movement& movement,
                            const ControlFactors& controls);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _id;
    uint32_t _rank;
    Movement _movement;
    ControlFactors _controls;
};

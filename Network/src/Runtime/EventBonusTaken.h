/*
 * Carries a bonus id and a player id to the race logic.
 */
#pragma once

#include <cstdint>

#include "Runtime/IEvent.h"

class EventBonusTaken : public IEvent
{
public:
    EventBonusTaken(uint32_t bonusId, uint32_t playerId);
    void apply(IGameLogic* logic) override;

private:
    uint32_t _bonusId;
    uint32_t _playerId;
};

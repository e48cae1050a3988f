/*
 * Tells the lobby handler which player has gone, by id alone.
 */
#pragma once

#include <cstdint>

#include "Runtime/IEvent.h"

class EventPlayerLeft : public IEvent
{
public:
    explicit EventPlayerLeft(uint32_t id);
    void dispatch(LobbyEventHandler& handler) override;

private:
    uint32_t _id;
};

/*
 * Tells the lobby handler of one new player, keeping its own copy of the name.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/IEvent.h"

class EventPlayerJoined : public IEvent
{
public:
    EventPlayerJoined(uint32_t id, const std::string& name);
    void dispatch(LobbyEventHandler& handler) override;

private:
    std::string _name;
    uint32_t _id;
};

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/IEvent.h"

// Admission by the server, with the players already there (id to name).
// The own id is read from the network handler.
class EventAuthSuccess : public IEvent
{
public:
    explicit EventAuthSuccess(const std::map<uint32_t, std::string>& players);
    void dispatch(LobbyEventHandler& handler) override;

private:
    std::map<uint32_t, std::string> _players;
};

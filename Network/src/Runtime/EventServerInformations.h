/*
 * Carries the server's description to the lobby handler. The strings and the name list are held by
 * value, so the event can wait in a queue after the constructor's arguments are gone.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/IEvent.h"

// What the server tells every new connection about itself.
class EventServerInformations : public IEvent
{
public:
    EventServerInformations(const std::string& protocolVersion, const std::string& name,
                            const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                            bool authRequired, const std::vector<std::string>& playerNames);
    void dispatch(LobbyEventHandler& handler) override;

private:
    std::string _protocolVersion;
    std::string _name;
    std::string _motd;
    uint32_t _maxPlayerCount;
    bool _inGame;
    bool _authRequired;
    std::vector<std::string> _playerNames;
};

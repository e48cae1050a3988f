#pragma once

#include "Server.h"

#include <string>

class IGameLogic;
class ServerConfig;

// The server's hub as the lobby, the race driver and the web registration see
// it: the transport, the current race logic and the configuration.
class INetworkHandler
{
public:
    virtual ~INetworkHandler() = default;

    virtual Network::Server* getServer() = 0;
    // Changes after every race (the ended logic is replaced by a fresh one):
    // ask for it at each use instead of keeping it.
    virtual IGameLogic* getGameLogic() = 0;
    virtual ServerConfig* getConfig() = 0;
    // A race is being prepared or run: nobody is admitted meanwhile.
    virtual bool raceUnderWay();

    // Admits a player whose request passed the version and token checks; it
    // answers the client itself (admission or refusal) and tells the others.
    virtual void acceptPlayer(Network::Server::Client* client, const std::string& login) = 0;
    // Starts the asynchronous check of a join token with the web account
    // service; the answer comes later as acceptPlayer or refusal code 3.
    virtual void checkToken(Network::Server::Client* client, const std::string& login,
                            const std::string& token) = 0;
    // Takes the client out of the transport's pending list; destroys it when
    // `destroy` is set.
    virtual void releaseClient(Network::Server::Client* client, bool destroy) = 0;
};

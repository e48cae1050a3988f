#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Web/Subject.h"

namespace Network
{

// One game server of the web service's list.
struct ServerListEntry
{
    std::string id;
    std::string name;
    std::string description;
    std::string address;
    int32_t port = 0;
    int32_t playersCurrent = 0;
    int32_t playersMax = 0;
    bool secure = false;  // admits only players with a join token
};

class IZELKClient;

// Callbacks run on the HTTP worker thread: record the result under a lock of
// your own and act on it from your own thread.
template <typename ClientPtr>
class IZELKClientObserverTp
{
public:
    virtual ~IZELKClientObserverTp() = default;
    virtual void onLogin(ClientPtr client, bool ok) = 0;
    virtual void onPing(ClientPtr client, bool ok) = 0;
    virtual void onLogout(ClientPtr client, bool ok) = 0;
    virtual void onServerList(ClientPtr client, bool ok) = 0;
    // token is the join token, empty when ok is false
    virtual void onToken(ClientPtr client, bool ok, const std::string& token) = 0;
    virtual void onSubscribe(ClientPtr client, bool ok) = 0;
};

using IZELKClientObserver = IZELKClientObserverTp<IZELKClient*>;

// The game client's access to the web account service. Every request returns
// at once; its outcome reaches the attached observers.
class IZELKClient : public Subject<IZELKClientObserverTp<IZELKClient*>*>
{
public:
    ~IZELKClient() override = default;

    virtual void login(const std::string& login, const std::string& password) = 0;
    virtual void ping() = 0;
    virtual void logout() = 0;
    virtual void subscribe(const std::string& emailAddress) = 0;
    virtual void requestServerList() = 0;
    virtual void generateToken(const std::string& serverId) = 0;

    virtual std::string lastError() const = 0;
    virtual std::string token() const = 0;
    virtual std::string loginName() const = 0;
    virtual std::vector<ServerListEntry> serverList() const = 0;
    virtual bool hasConnectionProblem() const = 0;
};

}  // namespace Network

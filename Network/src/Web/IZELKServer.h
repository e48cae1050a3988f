#pragma once

#include <cstdint>
#include <string>

#include "Web/Subject.h"

namespace Network
{

class IZELKServer;

// Callbacks run on the HTTP worker thread.
template <typename ServerPtr>
class IZELKServerObserverTp
{
public:
    virtual ~IZELKServerObserverTp() = default;
    virtual void onRegister(ServerPtr server, bool ok) = 0;
    virtual void onPing(ServerPtr server, bool ok) = 0;
    virtual void onUnregister(ServerPtr server, bool ok) = 0;
    // login is the login of the check that completed
    virtual void onCheckToken(ServerPtr server, bool ok, const std::string& login) = 0;
};

using IZELKServerObserver = IZELKServerObserverTp<IZELKServer*>;

// The dedicated server's access to the web account service. Every request
// returns at once; its outcome reaches the attached observers.
class IZELKServer : public Subject<IZELKServerObserverTp<IZELKServer*>*>
{
public:
    ~IZELKServer() override = default;

    virtual void registerServer(const std::string& name, const std::string& description, uint16_t port,
                                uint32_t playersCurrent, uint32_t playersMax, bool secure,
                                const std::string& address) = 0;
    virtual void ping(uint32_t playersCurrent) = 0;
    virtual void unregisterServer() = 0;
    virtual void checkToken(const std::string& login, const std::string& token) = 0;

    virtual std::string lastError() const = 0;
    virtual std::string serverToken() const = 0;
    virtual bool hasConnectionProblem() const = 0;
};

}  // namespace Network

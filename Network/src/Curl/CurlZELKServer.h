#pragma once

#include <mutex>
#include <string>

#include "Curl/CurlZELKHelper.h"
#include "Web/IZELKServer.h"

namespace Network
{
namespace Curl
{

// The dedicated server's web service client over the curl transport.
class CurlZELKServer : public IZELKServer
{
public:
    explicit CurlZELKServer(const ZELKEndpoint& endpoint);
    ~CurlZELKServer() override;

    void registerServer(const std::string& name, const std::string& description, uint16_t port,
                        uint32_t playersCurrent, uint32_t playersMax, bool secure,
                        const std::string& address) override;
    void ping(uint32_t playersCurrent) override;
    void unregisterServer() override;
    void checkToken(const std::string& login, const std::string& token) override;

    std::string lastError() const override;
    std::string serverToken() const override;
    bool hasConnectionProblem() const override;

private:
    void send(HTTPRequestText text, CurlHTTPRequest::Callback callback);
    std::string authHeaderFor(bool& unsafe) const;

    void onRegisterReply(CurlHTTPRequest& request);
    void onPingReply(CurlHTTPRequest& request);
    void onUnregisterReply(CurlHTTPRequest& request);
    void onCheckTokenReply(CurlHTTPRequest& request, const std::string& login);

    CurlZELKHelper m_helper;
    mutable std::mutex m_mutex;
    std::string m_serverToken;
};

// The caller owns the object and deletes it through the interface. Without
// arguments it speaks to the default endpoint (ZELKEndpoint()).
IZELKServer* createZELKServerClient();
IZELKServer* createZELKServerClient(const ZELKEndpoint& endpoint);

}  // namespace Curl
}  // namespace Network

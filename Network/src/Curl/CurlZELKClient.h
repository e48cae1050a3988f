#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Curl/CurlZELKHelper.h"
#include "Web/IZELKClient.h"

namespace Network
{
namespace Curl
{

// The game client's web account client over the curl transport. Replies are
// handled on the transport's worker thread, which then notifies the observers.
class CurlZELKClient : public IZELKClient
{
public:
    explicit CurlZELKClient(const ZELKEndpoint& endpoint);
    ~CurlZELKClient() override;

    void login(const std::string& login, const std::string& password) override;
    void ping() override;
    void logout() override;
    void subscribe(const std::string& emailAddress) override;
    void requestServerList() override;
    void generateToken(const std::string& serverId) override;

    std::string lastError() const override;
    std::string token() const override;
    std::string loginName() const override;
    std::vector<ServerListEntry> serverList() const override;
    bool hasConnectionProblem() const override;

private:
    void send(HTTPRequestText text, void (CurlZELKClient::*handler)(CurlHTTPRequest&));
    std::string authHeaderFor(bool& unsafe) const;

    void onLoginReply(CurlHTTPRequest& request);
    void onPingReply(CurlHTTPRequest& request);
    void onLogoutReply(CurlHTTPRequest& request);
    void onSubscribeReply(CurlHTTPRequest& request);
    void onServerListReply(CurlHTTPRequest& request);
    void onTokenReply(CurlHTTPRequest& request);
    bool readEntry(const rapidjson::Value& element, std::vector<ServerListEntry>& list);

    CurlZELKHelper m_helper;
    mutable std::mutex m_mutex;  // over the three stored values
    std::string m_token;
    std::string m_loginName;
    std::vector<ServerListEntry> m_serverList;
};

// The caller owns the client and deletes it through the interface. Without
// arguments the client speaks to the default endpoint (ZELKEndpoint()).
IZELKClient* createZELKClient();
IZELKClient* createZELKClient(const ZELKEndpoint& endpoint);
IZELKClient* createZELKClient(const std::string& scheme, const std::string& host, uint16_t port,
                              const std::string& caFile = "");

}  // namespace Curl
}  // namespace Network

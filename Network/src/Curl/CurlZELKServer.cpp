/*
 * Registers a game server with the web service, reports its player count, checks players' tokens
 * and unregisters it again. A request call writes its JSON body if it has one and queues the
 * request through send(), and the matching reply handler later runs on the helper's worker thread
 * and notifies the observers. registerServer() has to succeed first, because its reply brings the
 * server token that the other requests carry in their header. That token is shared between threads
 * under m_mutex and is dropped when an unregister succeeds.
 */
#include "Curl/CurlZELKServer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Network
{
namespace Curl
{

namespace
{
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Writes one key and its string value, so it may be called only inside an open object. The
// explicit length keeps a value with an embedded NUL whole.
void writeString(JsonWriter& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The buffer holds complete JSON only after EndObject(), so callers take the text after that.
std::string text(const rapidjson::StringBuffer& buffer)
{
    return std::string(buffer.GetString(), buffer.GetSize());
}
}  // namespace

CurlZELKServer::CurlZELKServer(const ZELKEndpoint& endpoint) : m_helper(endpoint) {}

// The callbacks hold a bare this pointer, and m_mutex and m_serverToken are used by the handlers,
// so the worker has to be stopped before any member goes.
CurlZELKServer::~CurlZELKServer()
{
    // No reply handler may run while the members below are released.
    m_helper.shutdown();
}

void CurlZELKServer::send(HTTPRequestText text, CurlHTTPRequest::Callback callback)
{
    m_helper.enqueue(m_helper.makeRequest(std::move(text), std::move(callback)));
}

// Takes a copy of the current server token, so a request keeps the token that was held when it was
// made, even if another registration replaces it before the request is sent.
std::string CurlZELKServer::authHeaderFor(bool& unsafe) const
{
    return CurlZELKHelper::tokenHeader(CurlZELKHelper::serverAuthHeader, serverToken(), unsafe);
}

void CurlZELKServer::registerServer(const std::string& name, const std::string& description, uint16_t port,
                                    uint32_t playersCurrent, uint32_t playersMax, bool secure,
                                    const std::string& address)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeString(writer, "name", name);
    writeString(writer, "description", description);
    // An empty address leaves the member out altogether instead of sending an empty string, so the
    // service can tell that none was given.
    if (!address.empty())
        writeString(writer, "address", address);
    writer.Key("port");
    writer.Uint(port);
    writer.Key("players_current");
    writer.Uint(playersCurrent);
    writer.Key("players_max");
    writer.Uint(playersMax);
    writer.Key("secure");
    writer.Bool(secure);
    writer.EndObject();
    // Sent without an authentication header, as this is the call that obtains the token.
    send(HTTPRequestText::formatForPOST(m_helper.buildUrl("servers/register"), CurlZELKHelper::contentType,
                                        text(buffer), ""),
         [this](CurlHTTPRequest& request) { onRegisterReply(request); });
}

void CurlZELKServer::ping(uint32_t playersCurrent)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("players_current");
    writer.Uint(playersCurrent);
    writer.EndObject();
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    HTTPRequestText request = HTTPRequestText::formatForPUT(m_helper.buildUrl("servers/ping"),
                                                            CurlZELKHelper::contentType, text(buffer), header);
    // The flag travels with the request, because the header text alone does not show that the
    // token is unsuitable for a header line.
    request.unsafe = unsafe;
    send(std::move(request), [this](CurlHTTPRequest& r) { onPingReply(r); });
}

void CurlZELKServer::unregisterServer()
{
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    // A DELETE carries no body here; the token in the header is all that identifies the server.
    HTTPRequestText request = HTTPRequestText::formatForDELETE(m_helper.buildUrl("servers/unregister"), header);
    request.unsafe = unsafe;
    send(std::move(request), [this](CurlHTTPRequest& r) { onUnregisterReply(r); });
}

void CurlZELKServer::checkToken(const std::string& login, const std::string& token)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeString(writer, "login", login);
    writeString(writer, "token", token);
    writer.EndObject();
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    HTTPRequestText request = HTTPRequestText::formatForPOST(m_helper.buildUrl("servers/checktoken"),
                                                             CurlZELKHelper::contentType, text(buffer), header);
    request.unsafe = unsafe;
    // The login is captured by value, since the caller's string may be gone when the reply
    // arrives. It lets observers match the answer to the player when several checks are pending.
    send(std::move(request), [this, login](CurlHTTPRequest& r) { onCheckTokenReply(r, login); });
}

std::string CurlZELKServer::lastError() const
{
    return m_helper.lastError();
}

std::string CurlZELKServer::serverToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serverToken;
}

bool CurlZELKServer::hasConnectionProblem() const
{
    return m_helper.hasConnectionProblem();
}

void CurlZELKServer::onRegisterReply(CurlHTTPRequest& request)
{
    std::string token;
    CurlZELKHelper::TokenReply reply = m_helper.readTokenReply(request, token);
    // A failed check keeps the token of an earlier registration, while a reply without a usable
    // token replaces it with an empty one and reports failure.
    if (reply != CurlZELKHelper::TokenReply::CheckFailed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_serverToken = token;  // empty when the reply lacks it
    }
    bool ok = reply == CurlZELKHelper::TokenReply::Ok;
    // The mutex is released by now, so an observer may call serverToken() from its callback
    // without a deadlock.
    notify([this, ok](IZELKServerObserver* observer) { observer->onRegister(this, ok); });
}

void CurlZELKServer::onPingReply(CurlHTTPRequest& request)
{
    bool ok = m_helper.checkResponse(request) != nullptr;
    notify([this, ok](IZELKServerObserver* observer) { observer->onPing(this, ok); });
}

void CurlZELKServer::onUnregisterReply(CurlHTTPRequest& request)
{
    bool ok = m_helper.checkResponse(request) != nullptr;
    // After a failed unregister the token is kept, so the call can be repeated with it.
    if (ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_serverToken.clear();
    }
    notify([this, ok](IZELKServerObserver* observer) { observer->onUnregister(this, ok); });
}

void CurlZELKServer::onCheckTokenReply(CurlHTTPRequest& request, const std::string& login)
{
    // False covers a token the service refused as well as a time-out or a malformed reply, so
    // observers that need the difference have to look at lastError().
    bool ok = m_helper.checkResponse(request) != nullptr;
    notify([this, ok, &login](IZELKServerObserver* observer) { observer->onCheckToken(this, ok, login); });
}

IZELKServer* createZELKServerClient()
{
    // The client comes from a plain new, so the caller has to delete it. The default endpoint is
    // https on localhost, port 443.
    return new CurlZELKServer(ZELKEndpoint());
}

IZELKServer* createZELKServerClient(const ZELKEndpoint& endpoint)
{
    return new CurlZELKServer(endpoint);
}

}  // namespace Curl
}  // namespace Network

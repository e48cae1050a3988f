/*
 * Sends web account calls as HTTP requests and turns the replies into stored state and observer
 * notifications. A request call builds its text, and send() queues it on m_helper together with a
 * reply handler, so the call returns without waiting for the reply. The helper's worker thread
 * later runs that handler, which checks the reply, updates the token or server list under m_mutex
 * where needed, and then notifies with a success flag. A successful login() has to come first for
 * ping(), logout() and generateToken() to have a token for their header.
 */
#include "Curl/CurlZELKClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Network
{
namespace Curl
{

namespace
{

const char* const MalformattedRetry = CurlZELKHelper::malformattedRetry;

// A compact JSON object of string members, in the order given.
std::string jsonObject(std::initializer_list<std::pair<const char*, const std::string*>> members)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : members) {
        writer.Key(name);
        // The explicit length keeps a value with an embedded NUL whole, and the writer escapes
        // quotes and control characters, so a value cannot end its own JSON string. For example,
        // generateToken("7") gets the body {"server":"7"}.
        writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

CurlZELKClient::CurlZELKClient(const ZELKEndpoint& endpoint) : m_helper(endpoint) {}

// m_helper is declared before the mutex and the stored values, so they are destroyed before it.
// Leaving the shutdown to the helper's own destructor would stop the worker only after those
// members were gone.
CurlZELKClient::~CurlZELKClient()
{
    // No reply handler may run while the members below are released.
    m_helper.shutdown();
}

// Binds the member handler to this object and hands the new request to the helper, which owns it
// from then on. The lambda holds a bare this pointer, which is why the destructor must stop the
// worker first.
void CurlZELKClient::send(HTTPRequestText text, void (CurlZELKClient::*handler)(CurlHTTPRequest&))
{
    m_helper.enqueue(m_helper.makeRequest(std::move(text),
                                          [this, handler](CurlHTTPRequest& request) { (this->*handler)(request); }));
}

// The token is copied when the call is made, so a logout reply that arrives later does not change
// a request already queued. Callers must carry the unsafe flag over into the request text.
std::string CurlZELKClient::authHeaderFor(bool& unsafe) const
{
    return CurlZELKHelper::tokenHeader(CurlZELKHelper::authHeader, token(), unsafe);
}

void CurlZELKClient::login(const std::string& login, const std::string& password)
{
    {
        // The name is stored before the reply is known, so loginName() returns it even when the
        // login fails, and a logout does not clear it. The inner scope releases the mutex before
        // the request is built and queued.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loginName = login;
    }
    std::string body = jsonObject({{"login", &login}, {"password", &password}});
    send(HTTPRequestText::formatForPOST(m_helper.buildUrl("users/login"), CurlZELKHelper::contentType, body, ""),
         &CurlZELKClient::onLoginReply);
}

void CurlZELKClient::ping()
{
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    HTTPRequestText text =
        HTTPRequestText::formatForPUT(m_helper.buildUrl("users/ping"), CurlZELKHelper::contentType, "", header);
    text.unsafe = unsafe;
    send(std::move(text), &CurlZELKClient::onPingReply);
}

void CurlZELKClient::logout()
{
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    HTTPRequestText text =
        HTTPRequestText::formatForPOST(m_helper.buildUrl("users/logout"), CurlZELKHelper::contentType, "", header);
    text.unsafe = unsafe;
    send(std::move(text), &CurlZELKClient::onLogoutReply);
}

void CurlZELKClient::subscribe(const std::string& emailAddress)
{
    std::string body = jsonObject({{"emailAddress", &emailAddress}});
    send(HTTPRequestText::formatForPOST(m_helper.buildUrl("users/subscribe"), CurlZELKHelper::contentType, body,
                                        ""),
         &CurlZELKClient::onSubscribeReply);
}

void CurlZELKClient::requestServerList()
{
    send(HTTPRequestText::formatForGET(m_helper.buildUrl("servers/list"), ""), &CurlZELKClient::onServerListReply);
}

void CurlZELKClient::generateToken(const std::string& serverId)
{
    bool unsafe = false;
    std::string header = authHeaderFor(unsafe);
    std::string body = jsonObject({{"server", &serverId}});
    HTTPRequestText text = HTTPRequestText::formatForPOST(m_helper.buildUrl("users/generatetoken"),
                                                          CurlZELKHelper::contentType, body, header);
    text.unsafe = unsafe;
    send(std::move(text), &CurlZELKClient::onTokenReply);
}

// Holds the text stored last by any request of this client. A reply that passes its check does not
// clear it, so it means something only after a call reported failure.
std::string CurlZELKClient::lastError() const
{
    return m_helper.lastError();
}

std::string CurlZELKClient::token() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_token;
}

std::string CurlZELKClient::loginName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginName;
}

// Returns a copy, because the worker thread may replace the stored list as soon as the lock is
// released.
std::vector<ServerListEntry> CurlZELKClient::serverList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serverList;
}

bool CurlZELKClient::hasConnectionProblem() const
{
    return m_helper.hasConnectionProblem();
}

void CurlZELKClient::onLoginReply(CurlHTTPRequest& request)
{
    std::string token;
    CurlZELKHelper::TokenReply reply = m_helper.readTokenReply(request, token);
    // A failed check, such as a time-out or a refused password, keeps the token already held. A
    // reply that passes the check but has no usable token replaces it with an empty one and
    // reports failure.
    if (reply != CurlZELKHelper::TokenReply::CheckFailed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_token = token;  // empty when the reply lacks it
    }
    bool ok = reply == CurlZELKHelper::TokenReply::Ok;
    // The lock is already released here. The mutex is not recursive, so an observer that called
    // token() or loginName() from its callback would deadlock if it were still held.
    notify([this, ok](IZELKClientObserver* observer) { observer->onLogin(this, ok); });
}

void CurlZELKClient::onPingReply(CurlHTTPRequest& request)
{
    bool ok = m_helper.checkResponse(request) != nullptr;
    notify([this, ok](IZELKClientObserver* observer) { observer->onPing(this, ok); });
}

void CurlZELKClient::onLogoutReply(CurlHTTPRequest& request)
{
    bool ok = m_helper.checkResponse(request) != nullptr;
    // Only a confirmed logout drops the token; after a failure it stays, and the call can be
    // repeated with it.
    if (ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_token.clear();
    }
    notify([this, ok](IZELKClientObserver* observer) { observer->onLogout(this, ok); });
}

void CurlZELKClient::onSubscribeReply(CurlHTTPRequest& request)
{
    bool ok = m_helper.checkResponse(request) != nullptr;
    notify([this, ok](IZELKClientObserver* observer) { observer->onSubscribe(this, ok); });
}

// Appends one checked server entry to the list, or stores the error text and returns false with
// the list unchanged. A single missing or wrongly typed member rejects the entry.
bool CurlZELKClient::readEntry(const rapidjson::Value& element, std::vector<ServerListEntry>& list)
{
    auto fail = [this]() {
        m_helper.setLastError(MalformattedRetry);
        return false;
    };
    if (!element.IsObject())
        return fail();
    auto member = [&element](const char* name) -> const rapidjson::Value* {
        auto it = element.FindMember(name);
        return it == element.MemberEnd() ? nullptr : &it->value;
    };
    // IsInt accepts only whole numbers that fit a signed 32-bit int: 3 passes, while 3.0, "3" and
    // 2147483648 do not.
    auto isInt = [](const rapidjson::Value* v) { return v && v->IsInt(); };
    auto isString = [](const rapidjson::Value* v) { return v && v->IsString(); };
    auto str = [](const rapidjson::Value* v) { return std::string(v->GetString(), v->GetStringLength()); };

    const rapidjson::Value* id = member("id");
    const rapidjson::Value* name = member("name");
    const rapidjson::Value* description = member("description");
    const rapidjson::Value* address = member("address");
    const rapidjson::Value* port = member("port");
    const rapidjson::Value* current = member("players_current");
    const rapidjson::Value* max = member("players_max");
    const rapidjson::Value* secure = member("secure");
    // Every member is checked before any is read, since the rapidjson getters below require a
    // value of the matching type.
    if (!isInt(id) || !isString(name) || !isString(description) || !isString(address) || !isInt(port) ||
        !isInt(current) || !isInt(max) || !secure || !secure->IsBool())
        return fail();

    ServerListEntry entry;
    // The service sends the id as a number but the entry keeps it as text, the form
    // generateToken() takes: 7 becomes "7".
    entry.id = std::to_string(id->GetInt());
    entry.name = str(name);
    entry.description = str(description);
    entry.address = str(address);
    entry.port = port->GetInt();
    entry.playersCurrent = current->GetInt();
    entry.playersMax = max->GetInt();
    entry.secure = secure->GetBool();
    list.push_back(std::move(entry));
    return true;
}

void CurlZELKClient::onServerListReply(CurlHTTPRequest& request)
{
    auto document = m_helper.checkResponse(request);
    // When the check itself fails, the block below is skipped and the list from an earlier reply
    // stays in place. Only a reply that passed the check replaces or empties it.
    bool ok = document != nullptr;
    if (ok) {
        // The list is built in a local without holding m_mutex, so readers of the old list are not
        // held up by the parsing. An empty "servers" array is a success and stores an empty list.
        std::vector<ServerListEntry> list;
        auto servers = document->FindMember("servers");
        if (servers != document->MemberEnd() && servers->value.IsArray()) {
            for (const auto& element : servers->value.GetArray()) {
                if (!readEntry(element, list)) {
                    ok = false;
                    break;
                }
            }
        } else {
            m_helper.setLastError(MalformattedRetry);
            ok = false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // A malformed list leaves no partial list behind.
        m_serverList = ok ? std::move(list) : std::vector<ServerListEntry>();
    }
    // Frees the parsed reply before the observers run, as the entries hold their own copies of its
    // strings.
    document.reset();
    notify([this, ok](IZELKClientObserver* observer) { observer->onServerList(this, ok); });
}

// The token received here goes to the observers only. It is not stored, so m_token, which
// authenticates this client, stays as it was.
void CurlZELKClient::onTokenReply(CurlHTTPRequest& request)
{
    std::string joinToken;
    bool ok = m_helper.readTokenReply(request, joinToken) == CurlZELKHelper::TokenReply::Ok;
    // joinToken is captured by reference to this local, so the lambda must not be kept beyond this
    // call.
    notify([this, ok, &joinToken](IZELKClientObserver* observer) { observer->onToken(this, ok, joinToken); });
}

IZELKClient* createZELKClient()
{
    return new CurlZELKClient(ZELKEndpoint());
}

IZELKClient* createZELKClient(const ZELKEndpoint& endpoint)
{
    return new CurlZELKClient(endpoint);
}

IZELKClient* createZELKClient(const std::string& scheme, const std::string& host, uint16_t port,
                              const std::string& caFile)
{
    // Fields not set here keep their defaults, such as the 15 second request time-out. A port of 0
    // is resolved from the scheme later, to 80 for "http" and 443 otherwise.
    ZELKEndpoint endpoint;
    endpoint.scheme = scheme;
    endpoint.host = host;
    endpoint.port = port;
    endpoint.caFile = caFile;
    return new CurlZELKClient(endpoint);
}

}  // namespace Curl
}  // namespace Network

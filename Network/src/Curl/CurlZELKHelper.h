#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "Curl/CurlHTTPRequest.h"

namespace Network
{
namespace Curl
{

// Where the web account service lives. Fixed before the first request.
struct ZELKEndpoint
{
    std::string scheme = "https";
    std::string host = "localhost";
    uint16_t port = 0;       // 0: 80 for "http", 443 for any other scheme
    std::string caFile;      // CA bundle for HTTPS; empty: the system's
    float requestTimeout = 15.0f;

    bool useSSL() const { return scheme == "https"; }
    uint16_t effectivePort() const { return port != 0 ? port : (scheme == "http" ? 80 : 443); }
};

// The HTTP transport of one web client: a worker thread that starts queued
// requests, advances them in passes of at most 500 ms and runs their
// completion callbacks.
class CurlZELKHelper
{
public:
    static const char* const apiPrefix;        // "dev/api"
    static const char* const apiVersion;       // "v1"
    static const char* const contentType;      // "application/json"
    static const char* const authHeader;       // "X-Korvane-Auth"
    static const char* const serverAuthHeader; // "X-Korvane-ServerAuth"

    explicit CurlZELKHelper(const ZELKEndpoint& endpoint = ZELKEndpoint());
    ~CurlZELKHelper();
    CurlZELKHelper(const CurlZELKHelper&) = delete;
    CurlZELKHelper& operator=(const CurlZELKHelper&) = delete;

    // Ends the worker after its current pass and deletes every pending
    // request without calling its callback. The destructor does it too; a web
    // client calls it first so no callback runs while it is being destroyed.
    void shutdown();

    // Takes ownership; callable from any thread.
    void enqueue(CurlHTTPRequest* request);
    // A request to this helper's endpoint with the standard time-out.
    CurlHTTPRequest* makeRequest(HTTPRequestText text, CurlHTTPRequest::Callback callback);

    std::string buildUrl(const std::string& path) const;
    static std::string appendHeader(const std::string& name, const std::string& value,
                                    const std::string& existing);
    static bool isSafeHeaderValue(const std::string& value);
    // The one header line of an authenticated call; `unsafe` tells whether
    // the token would break the line (such a request must not be sent).
    static std::string tokenHeader(const char* name, const std::string& token, bool& unsafe);
    // The string member `name` of a reply object into `out`; false when it is
    // missing or not a string.
    static bool readString(const rapidjson::Value& object, const char* name, std::string& out);

    // The error text of a reply whose data members are missing or wrong.
    static const char* const malformattedRetry;  // "Malformatted response, please retry later"

    // The reply of a call that hands out a token ("token" member): the reply
    // check, then the token. A reply that passes the check without a string
    // token stores malformattedRetry and leaves `token` empty.
    enum class TokenReply { CheckFailed, Malformed, Ok };
    TokenReply readTokenReply(CurlHTTPRequest& request, std::string& token);

    // The parsed reply, or null with the error text stored.
    std::unique_ptr<rapidjson::Document> checkResponse(CurlHTTPRequest& request);

    void setLastError(const std::string& text);
    std::string lastError() const;
    void setConnectionProblem(bool problem) { m_connectionProblem = problem; }
    bool hasConnectionProblem() const { return m_connectionProblem; }

    const ZELKEndpoint& endpoint() const { return m_endpoint; }

private:
    void run();

    const ZELKEndpoint m_endpoint;
    std::atomic<bool> m_running{true};
    std::list<CurlHTTPRequest*> m_queued;
    std::mutex m_queueMutex;
    std::list<CurlHTTPRequest*> m_active;  // worker thread only
    mutable std::mutex m_errorMutex;
    std::string m_errorText;
    std::atomic<bool> m_connectionProblem{false};
    CURLM* m_multi = nullptr;
    std::mutex m_shutdownMutex;
    std::thread m_worker;
};

// Credentials blanked, for the debug dumps: the values of "password" and
// "token" members, at any depth. A body that is not JSON is not shown.
std::string blankCredentials(const std::string& body);

}  // namespace Curl
}  // namespace Network

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

typedef void CURLM;
typedef void CURL;
struct curl_slist;

namespace Network
{
namespace Curl
{

class CurlZELKHelper;

// One HTTP request as the web clients build it: method, full URL, content
// type (POST and PUT only), body and the extra header text.
struct HTTPRequestText
{
    std::string method;
    std::string url;
    std::string contentType;
    std::string body;
    std::string header;
    // Set when a header value would carry a NUL, CR or LF: such a request is
    // refused by the transport and never sent.
    bool unsafe = false;

    static HTTPRequestText formatForPOST(const std::string& url, const std::string& contentType,
                                         const std::string& body, const std::string& header);
    static HTTPRequestText formatForPUT(const std::string& url, const std::string& contentType,
                                        const std::string& body, const std::string& header);
    static HTTPRequestText formatForGET(const std::string& url, const std::string& header);
    static HTTPRequestText formatForDELETE(const std::string& url, const std::string& header);
};

// One HTTP exchange. From enqueue on, the helper owns it; everything but the
// constructor runs on the helper's worker thread.
class CurlHTTPRequest
{
public:
    using Callback = std::function<void(CurlHTTPRequest&)>;

    // Status values of the transport itself.
    static constexpr uint16_t StatusConnectionFailed = 998;
    static constexpr uint16_t StatusTimedOut = 999;

    CurlHTTPRequest(CurlZELKHelper* owner, const std::string& host, uint16_t port, bool useSSL,
                    HTTPRequestText request, Callback callback, float timeout);
    ~CurlHTTPRequest();
    CurlHTTPRequest(const CurlHTTPRequest&) = delete;
    CurlHTTPRequest& operator=(const CurlHTTPRequest&) = delete;

    // Hands the request to curl's multi handle; a request that cannot be
    // started is done at once with status 998.
    void start(CURLM* multi);
    // Called by the helper when curl has finished the transfer.
    void transferFinished(int curlCode);
    void update(float dt);

    bool isDone() const { return m_done; }
    void complete();
    std::pair<uint16_t, std::string> response() const { return {m_status, m_body}; }
    float elapsed() const { return m_elapsed; }

    static std::string statusText(int code);

    // Maximum size of a reply body we accept; the service's replies are small.
    static constexpr size_t MaxBodySize = 4u * 1024u * 1024u;

private:
    static size_t writeBody(char* data, size_t size, size_t count, void* self);
    void fail(uint16_t status);

    CurlZELKHelper* m_owner;
    std::string m_host;
    uint16_t m_port;
    bool m_useSSL;
    float m_timeout;
    float m_elapsed = 0.0f;
    HTTPRequestText m_request;
    bool m_done = false;
    uint16_t m_status = 0;
    std::string m_body;
    Callback m_callback;

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    bool m_transferFinished = false;
    int m_curlCode = 0;
    bool m_bodyTooLarge = false;
    std::string m_received;
    char m_errorText[256] = {};  // curl's own text of a failure (CURL_ERROR_SIZE)
};

}  // namespace Curl
}  // namespace Network

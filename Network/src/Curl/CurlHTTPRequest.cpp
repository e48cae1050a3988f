/*
 * Carries one HTTP exchange through libcurl's multi interface and builds the request records it
 * sends. start sets up an easy handle and adds it to the multi handle, writeBody gathers the
 * reply, and transferFinished notes curl's result. update then turns that result, or a time-out,
 * into a final status, and complete passes the object to the callback. Failures end in fail with
 * status 998 or 999, while a finished exchange keeps the server's status. The multi handle must
 * outlive the object, because the destructor detaches from it.
 */
#include "Curl/CurlHTTPRequest.h"

#include <map>

#include <curl/curl.h>

#include "Curl/CurlZELKHelper.h"
#include "Logger/Logger.h"

namespace Network
{
namespace Curl
{

// The four builders fill the struct by position, so they depend on its member order; as most
// members are strings, a swapped pair would still compile. The last value, unsafe, starts as
// false.
HTTPRequestText HTTPRequestText::formatForPOST(const std::string& url, const std::string& contentType,
                                               const std::string& body, const std::string& header)
{
    return HTTPRequestText{"POST", url, contentType, body, header, false};
}

HTTPRequestText HTTPRequestText::formatForPUT(const std::string& url, const std::string& contentType,
                                              const std::string& body, const std::string& header)
{
    return HTTPRequestText{"PUT", url, contentType, body, header, false};
}

// With an empty content type, start adds no Content-Type line.
HTTPRequestText HTTPRequestText::formatForGET(const std::string& url, const std::string& header)
{
    return HTTPRequestText{"GET", url, "", "", header, false};
}

HTTPRequestText HTTPRequestText::formatForDELETE(const std::string& url, const std::string& header)
{
    return HTTPRequestText{"DELETE", url, "", "", header, false};
}

namespace
{

// The request as it may appear in a debug line: header values of the two
// authentication headers and credential members of the body blanked.
std::string describeRequest(const HTTPRequestText& text)
{
    std::string header;
    // Walks the lines separated by CR LF and joins them with commas: "A: 1\r\nB: 2" becomes "A: 1,
    // B: 2". A last line without CR LF runs to the end of the text, and begin then lands past the
    // size, which ends the loop.
    size_t begin = 0;
    while (begin < text.header.size()) {
        size_t end = text.header.find("\r\n", begin);
        if (end == std::string::npos)
            end = text.header.size();
        std::string line = text.header.substr(begin, end - begin);
        size_t colon = line.find(':');
        std::string name = colon == std::string::npos ? line : line.substr(0, colon);
        if (!header.empty())
            header += ", ";
        if (name == CurlZELKHelper::authHeader || name == CurlZELKHelper::serverAuthHeader)
            header += name + ": ***";
        else
            header += line;
        begin = end + 2;
    }
    std::string out = text.method + " " + text.url;
    if (!header.empty())
        out += " [" + header + "]";
    if (!text.body.empty())
        out += " " + blankCredentials(text.body);
    return out;
}

// Tells certificate and handshake failures from other curl errors. It only decides whether an
// extra log line is written; the status is 998 either way.
bool isTlsRefusal(int code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Touches no curl state, so an object that is never started can be destroyed without any curl
// call.
CurlHTTPRequest::CurlHTTPRequest(CurlZELKHelper* owner, const std::string& host, uint16_t port, bool useSSL,
                                 HTTPRequestText request, Callback callback, float timeout)
    : m_owner(owner),
      m_host(host),
      m_port(port),
      m_useSSL(useSSL),
      m_timeout(timeout),
      m_request(std::move(request)),
      m_callback(std::move(callback))
{
}

CurlHTTPRequest::~CurlHTTPRequest()
{
    if (m_easy) {
        // m_multi is set only after the handle was added, and curl wants the handle taken out of
        // the multi before it is cleaned up.
        if (m_multi)
            curl_multi_remove_handle(m_multi, m_easy);
        curl_easy_cleanup(m_easy);
    }
    // curl keeps a pointer to this list rather than a copy, so it is freed only after the easy
    // handle is gone.
    if (m_headers)
        curl_slist_free_all(m_headers);
}

// Ends the exchange without a reply: m_body stays empty, even if part of a body had arrived. The
// callback is not run here but in complete.
void CurlHTTPRequest::fail(uint16_t status)
{
    m_owner->setConnectionProblem(true);
    m_status = status;
    m_done = true;
}

size_t CurlHTTPRequest::writeBody(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CurlHTTPRequest*>(self);
    size_t bytes = size * count;
    // A body of exactly 4194304 bytes is still accepted; one byte more is refused. The flag lets
    // update tell this abort from other write errors.
    if (request->m_received.size() + bytes > MaxBodySize) {
        request->m_bodyTooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    request->m_received.append(data, bytes);
    return bytes;
}

// From here on curl holds pointers to this object, its error buffer and its request body, so the
// object must stay at the same address until it is destroyed.
void CurlHTTPRequest::start(CURLM* multi)
{
    Logger::instance().debug("[DEBUG][ZELK] Request: {}", describeRequest(m_request));

    // Checked before any curl handle exists, so nothing of such a request reaches the network.
    if (m_request.unsafe) {
        Logger::instance().error("[ZELK] Request refused: a header value holds a NUL, CR or LF");
        fail(StatusConnectionFailed);
        return;
    }

    m_easy = curl_easy_init();
    if (!m_easy) {
        fail(StatusConnectionFailed);
        return;
    }
    CURL* e = m_easy;
    bool ok = true;
    // One failed option makes ok false for good. The later options are still applied, but the
    // check before curl_multi_add_handle then refuses the request, so it never runs with, say,
    // certificate checking left unset.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, m_request.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, m_useSSL ? "https" : "http"));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(e, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, this));
    // Every request has a connection of its own, closed after it.
    set(curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L));
    set(curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L));
    // curl does not fill the buffer for every error; if it is still empty afterwards, update falls
    // back to the generic text for the code.
    m_errorText[0] = '\0';
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorText));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHTTPRequest::writeBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, this));
    // Our own time-out decides (999); curl's connect time-out stays far above it.
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 120L));
    if (m_useSSL) {
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        const std::string& caFile = m_owner->endpoint().caFile;
        // An empty path leaves curl's default certificate store in use.
        if (!caFile.empty())
            set(curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str()));
    }

    const std::string& method = m_request.method;
    // PUT is sent as a POST with the method name replaced, which keeps the body handling the same.
    // The explicit size lets a body contain NUL bytes.
    if (method == "POST" || method == "PUT") {
        // curl does not copy the body: it lives in m_request until we are deleted.
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_request.body.c_str()));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size())));
        if (method == "PUT")
            set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT"));
    } else if (method == "DELETE") {
        set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE"));
    } else {
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
    }

    // curl_slist_append copies the line, so temporaries are fine. On failure it returns null and
    // leaves the old list intact, so m_headers is kept for the destructor to free.
    auto addHeader = [this](const std::string& line) {
        curl_slist* next = curl_slist_append(m_headers, line.c_str());
        if (next)
            m_headers = next;
        return next != nullptr;
    };
    // A name with nothing after the colon removes a header curl would add by itself, here "Expect:
    // 100-continue", which can make it wait before sending a body.
    bool headersOk = addHeader("Expect:");
    if (!m_request.contentType.empty())
        headersOk = headersOk && addHeader("Content-Type: " + m_request.contentType);
    size_t begin = 0;
    while (headersOk && begin < m_request.header.size()) {
        size_t end = m_request.header.find("\r\n", begin);
        if (end == std::string::npos)
            end = m_request.header.size();
        std::string line = m_request.header.substr(begin, end - begin);
        // curl drops "Name:" with nothing after it; "Name;" sends an empty value.
        size_t colon = line.find(':');
        // "X-Id: " has only a space after the colon and becomes "X-Id;". A line without a colon is
        // passed on unchanged.
        if (colon != std::string::npos && line.find_first_not_of(' ', colon + 1) == std::string::npos)
            line = line.substr(0, colon) + ";";
        headersOk = addHeader(line);
        begin = end + 2;
    }
    ok = ok && headersOk;
    set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers));

    if (!ok || curl_multi_add_handle(multi, e) != CURLM_OK) {
        fail(StatusConnectionFailed);
        return;
    }
    // Set last, so after a failed add the destructor does not try to remove a handle that was
    // never in.
    m_multi = multi;
}

// Only records the result; the status is decided by the next update.
void CurlHTTPRequest::transferFinished(int curlCode)
{
    m_transferFinished = true;
    m_curlCode = curlCode;
}

// Does nothing once the request is done, so a status is never overwritten. dt must be in the same
// unit as the time-out.
void CurlHTTPRequest::update(float dt)
{
    if (m_done)
        return;

    // Looked at before the clock, so a reply that is in by the step that would reach the time-out
    // still counts.
    if (m_transferFinished) {
        // CURLE_OK means that a reply arrived, not that the server agreed: a 404 or 500 also comes
        // this way, keeps its code and body, and clears the connection problem.
        if (m_curlCode == CURLE_OK) {
            long code = 0;
            curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
            m_status = static_cast<uint16_t>(code);
            // Swapping hands over the body without copying what may be 4 MiB.
            m_body.swap(m_received);
            Logger::instance().debug("[DEBUG][ZELK] Response: {} {}", m_status, blankCredentials(m_body));
            m_owner->setConnectionProblem(false);
            m_done = true;
        } else {
            if (m_bodyTooLarge)
                Logger::instance().error("[ZELK] Reply of {} refused: body larger than {} bytes", m_request.url,
                                         MaxBodySize);
            Logger::instance().debug("[DEBUG][ZELK] Response: none from {}:{}{} ({})", m_host, m_port,
                                     m_useSSL ? " over TLS" : "",
                                     curl_easy_strerror(static_cast<CURLcode>(m_curlCode)));
            if (isTlsRefusal(m_curlCode))
                // "Connection failed" alone hides a certificate or host name
                // that was refused; curl's text names it (it holds no credential).
                Logger::instance().info("[ZELK] TLS with {}:{} refused: {}", m_host, m_port,
                                        m_errorText[0] ? m_errorText
                                                       : curl_easy_strerror(static_cast<CURLcode>(m_curlCode)));
            fail(StatusConnectionFailed);
        }
        return;
    }

    // With a time-out of 10 and steps of 4 the sum goes 4, 8, 12, and the third step fails with
    // 999. The transfer stays in the multi handle until this object is destroyed.
    m_elapsed += dt;
    if (m_elapsed >= m_timeout)
        fail(StatusTimedOut);
}

// Does not check m_done itself, so call it once isDone is true; before that the callback would see
// status 0 and an empty body. A request without a callback is allowed.
void CurlHTTPRequest::complete()
{
    if (m_callback)
        m_callback(*this);
}

std::string CurlHTTPRequest::statusText(int code)
{
    // Built once, on the first call. The transport's own 998 and 999 are not listed, so 998 yields
    // "Unknown error (998)".
    static const std::map<int, const char*> table = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Moved Temporarily"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Time-out"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Request Entity Too Large"},
        {414, "Request-URI Too Large"},
        {415, "Unsupported Media Type"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Time-out"},
        {505, "HTTP Version not supported"},
    };
    auto it = table.find(code);
    if (it != table.end())
        return it->second;
    return "Unknown error (" + std::to_string(code) + ")";
}

}  // namespace Curl
}  // namespace Network

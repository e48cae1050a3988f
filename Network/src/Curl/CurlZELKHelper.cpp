/*
 * Runs HTTP requests on one worker thread over a curl multi handle and checks their JSON replies.
 * Other threads pass requests in through enqueue(), and run() moves them from m_queued to
 * m_active, drives the transfers, completes each finished request and deletes it. The completion
 * callbacks run on that thread and use checkResponse() or readTokenReply() to get the parsed reply
 * or an error text. m_queueMutex guards the queue and m_errorMutex the error text, while m_active
 * needs no lock because others touch it only after the worker has been joined.
 */
#include "Curl/CurlZELKHelper.h"

#include <chrono>
#include <mutex>
#include <vector>

#include <curl/curl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Logger/Logger.h"

namespace Network
{
namespace Curl
{

// buildUrl() puts the slashes around the prefix and version, so neither may begin or end with one.
const char* const CurlZELKHelper::apiPrefix = "dev/api";
const char* const CurlZELKHelper::apiVersion = "v1";
const char* const CurlZELKHelper::contentType = "application/json";
const char* const CurlZELKHelper::authHeader = "X-Korvane-Auth";
const char* const CurlZELKHelper::serverAuthHeader = "X-Korvane-ServerAuth";
const char* const CurlZELKHelper::malformattedRetry = "Malformatted response, please retry later";

namespace
{

// A transfer in flight is noticed at most this long after it progresses when
// nothing wakes the worker earlier.
constexpr int PassMilliseconds = 500;

// rapidjson parses, writes and walks nested values recursively: a reply of a
// few megabytes of brackets would overflow the worker's stack. The service's
// replies nest three levels deep.
constexpr int MaxJsonDepth = 64;

// Counts open brackets without parsing, skipping those inside strings and honouring escaped
// quotes. With a limit of 64 the 65th open bracket returns false, while {"a":"[["} only reaches
// depth 1. Whether the brackets match is left to the parser.
bool nestedWithin(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Replaces the whole value of a matching member, whatever its type, so an object under "token"
// disappears with its contents. Names are compared exactly, including case. The recursion relies
// on the caller having limited the nesting depth.
void blankMembers(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator)
{
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            std::string name(member.name.GetString(), member.name.GetStringLength());
            if (name == "password" || name == "token")
                member.value.SetString("***", allocator);
            else
                blankMembers(member.value, allocator);
        }
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray())
            blankMembers(element, allocator);
    }
}

}  // namespace

std::string blankCredentials(const std::string& body)
{
    if (body.empty())
        return "";
    // The depth check must come before Parse, which recurses itself. A body of 1000 open brackets
    // yields "<1000 bytes, nested too deep>".
    if (!nestedWithin(body, MaxJsonDepth))
        return "<" + std::to_string(body.size()) + " bytes, nested too deep>";
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError())
        return "<" + std::to_string(body.size()) + " bytes, not JSON>";
    blankMembers(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The text is written anew from the parsed tree, so spacing is lost: { "token": "x" } comes
    // out as {"token":"***"}.
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

CurlZELKHelper::CurlZELKHelper(const ZELKEndpoint& endpoint) : m_endpoint(endpoint)
{
    // The programs set curl up in main before any thread; this is only the
    // fallback for a helper made without that. It counts references, and
    // this libcurl's set-up is thread-safe (CURL_VERSION_THREADSAFE).
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    if (!m_multi)
        Logger::instance().error("[ZELK] Cannot create the HTTP transport: every request will fail");
    // The worker starts last because run() uses m_multi at once and must see its final value.
    m_worker = std::thread(&CurlZELKHelper::run, this);
}

CurlZELKHelper::~CurlZELKHelper()
{
    // The worker has to be joined and the requests deleted before the multi handle they were
    // started on is released.
    shutdown();
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

// Can be called repeatedly: a second call finds no joinable thread and empty lists.
void CurlZELKHelper::shutdown()
{
    std::lock_guard<std::mutex> lock(m_shutdownMutex);
    // The flag is cleared before the wake-up, otherwise the worker could wake, still see it set
    // and wait for another pass.
    m_running = false;
    if (m_multi)
        curl_multi_wakeup(m_multi);
    if (m_worker.joinable())
        m_worker.join();
    // Only after the join may this thread touch m_active.
    for (CurlHTTPRequest* request : m_active)
        delete request;
    m_active.clear();
    std::lock_guard<std::mutex> queueLock(m_queueMutex);
    for (CurlHTTPRequest* request : m_queued)
        delete request;
    m_queued.clear();
}

void CurlZELKHelper::enqueue(CurlHTTPRequest* request)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // The flag is tested under the lock that shutdown() takes to empty the queue. A request is
        // therefore either queued in time to be deleted there or deleted here, in both cases
        // without its callback.
        if (!m_running) {
            delete request;
            return;
        }
        m_queued.push_back(request);
    }
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

// The caller owns the returned request until it passes it to enqueue().
CurlHTTPRequest* CurlZELKHelper::makeRequest(HTTPRequestText text, CurlHTTPRequest::Callback callback)
{
    return new CurlHTTPRequest(this, m_endpoint.host, m_endpoint.effectivePort(), m_endpoint.useSSL(),
                               std::move(text), std::move(callback), m_endpoint.requestTimeout);
}

std::string CurlZELKHelper::buildUrl(const std::string& path) const
{
    return m_endpoint.scheme + "://" + m_endpoint.host + ":" + std::to_string(m_endpoint.effectivePort()) + "/" +
           apiPrefix + "/" + apiVersion + "/" + path;
}

// CR LF goes only between lines, not after the last: adding B with value 2 to "A: 1" gives two
// lines, with no line end after "B: 2".
std::string CurlZELKHelper::appendHeader(const std::string& name, const std::string& value,
                                         const std::string& existing)
{
    std::string out = existing;
    if (!out.empty())
        out += "\r\n";
    out += name + ": " + value;
    return out;
}

bool CurlZELKHelper::isSafeHeaderValue(const std::string& value)
{
    // curl copies a header as a C string: a NUL would cut it short, CR or LF
    // would start another header.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// The header is built even when the token is unsuitable, so the caller must look at the flag and
// not at the text.
std::string CurlZELKHelper::tokenHeader(const char* name, const std::string& token, bool& unsafe)
{
    unsafe = !isSafeHeaderValue(token);
    return appendHeader(name, token, "");
}

bool CurlZELKHelper::readString(const rapidjson::Value& object, const char* name, std::string& out)
{
    if (!object.IsObject())
        return false;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString())
        return false;
    // Assigning by length keeps an embedded NUL in the string, so that isSafeHeaderValue() can
    // find it afterwards.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

CurlZELKHelper::TokenReply CurlZELKHelper::readTokenReply(CurlHTTPRequest& request, std::string& token)
{
    token.clear();
    std::unique_ptr<rapidjson::Document> document = checkResponse(request);
    if (!document)
        return TokenReply::CheckFailed;
    // A token that could not travel in a header is of no use.
    if (!readString(*document, "token", token) || !isSafeHeaderValue(token)) {
        // readString() may already have filled the token with an unsuitable value, so it is
        // cleared again to keep the promise that only Ok returns one.
        token.clear();
        setLastError(malformattedRetry);
        return TokenReply::Malformed;
    }
    return TokenReply::Ok;
}

void CurlZELKHelper::setLastError(const std::string& text)
{
    // The worker stores error texts while other threads read them, so both sides lock and the
    // reader gets a copy.
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_errorText = text;
}

std::string CurlZELKHelper::lastError() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_errorText;
}

// Judges a reply by its HTTP status and by its body, which must be a JSON object with a boolean
// "success". The document is returned only if neither finds an error, so a 500 with "success":true
// still gives null.
std::unique_ptr<rapidjson::Document> CurlZELKHelper::checkResponse(CurlHTTPRequest& request)
{
    auto [status, body] = request.response();

    std::string statusError;
    // Integer division accepts the whole 2xx range: 204 / 100 is 2, while 404 / 100 is 4.
    if (status / 100 != 2) {
        if (status == CurlHTTPRequest::StatusTimedOut)
            statusError = "Request timed out";
        else if (status == CurlHTTPRequest::StatusConnectionFailed)
            statusError = "Connection failed";
        else
            statusError = CurlHTTPRequest::statusText(status);
    }

    std::string messageError;
    std::unique_ptr<rapidjson::Document> document;
    if (!body.empty() && !nestedWithin(body, MaxJsonDepth)) {
        messageError = "Malformatted response";
    } else if (!body.empty()) {
        document = std::make_unique<rapidjson::Document>();
        document->Parse(body.c_str(), body.size());
        // The order of these tests matters, because HasMember needs an object and the index
        // operator needs an existing member.
        if (document->HasParseError() || !document->IsObject() || !document->HasMember("success") ||
            !(*document)["success"].IsBool()) {
            messageError = "Malformatted response";
        } else if (!(*document)["success"].GetBool()) {
            auto message = document->FindMember("message");
            if (message != document->MemberEnd() && message->value.IsString())
                messageError.assign(message->value.GetString(), message->value.GetStringLength());
            else
                messageError = "Malformatted response";
        }
    }

    if (statusError.empty() && messageError.empty())
        return document;

    std::string error;
    if (statusError.empty())
        error = messageError;
    else if (messageError.empty())
        error = statusError;
    else
        error = messageError + " (" + statusError + ")";
    setLastError(error);
    return nullptr;
}

void CurlZELKHelper::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<CurlHTTPRequest*> finished;
    while (m_running) {
        // Start everything handed over since the last pass.
        bool started = false;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            for (CurlHTTPRequest* request : m_queued) {
                request->start(m_multi);
                m_active.push_back(request);
                started = true;
            }
            m_queued.clear();
        }
        int running = 0;
        // Gets new transfers going at once, so that the poll below has their sockets to watch.
        if (started)
            curl_multi_perform(m_multi, &running);
        // A request refused at its start reports in this pass without waiting.
        bool refused = false;
        for (CurlHTTPRequest* request : m_active)
            refused = refused || request->isDone();

        // Wait for socket activity, a new request or the end of the pass.
        Clock::time_point before = Clock::now();
        // A poll that fails returns immediately, so the sleep keeps the loop from spinning. This
        // also covers a multi handle that could not be created.
        if (curl_multi_poll(m_multi, nullptr, 0, refused ? 0 : PassMilliseconds, nullptr) != CURLM_OK)
            std::this_thread::sleep_for(std::chrono::milliseconds(refused ? 0 : PassMilliseconds));
        float measured = std::chrono::duration<float>(Clock::now() - before).count();
        // A shutdown that arrived during the wait ends the loop here, before any more callbacks
        // run.
        if (!m_running)
            break;
        curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CurlHTTPRequest* request = nullptr;
            // The private pointer of the easy handle leads back to the request that owns the
            // transfer. The result is only recorded here; completion follows in the loop below.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            if (request)
                request->transferFinished(message->data.result);
        }

        // Advance every request in start order; completed ones report now.
        finished.clear();
        for (CurlHTTPRequest* request : m_active) {
            // The time passed on covers only the wait above, not the time spent in callbacks.
            request->update(measured);
            if (request->isDone()) {
                request->complete();
                finished.push_back(request);
            }
        }
        // Removal waits until the loop over m_active has ended, since erasing the current element
        // there would invalidate its iterator. A callback's request reference is dead after this
        // point.
        for (CurlHTTPRequest* request : finished) {
            m_active.remove(request);
            delete request;
        }
    }
}

}  // namespace Curl
}  // namespace Network

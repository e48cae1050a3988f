/*
 * Drives the ZELK client over real sockets and checks what goes out, how a reply or failure
 * becomes a callback result and an error text, and how requests end on time-out or destruction.
 * The typical test starts a StandIn, scripts its answer for a path, sends a request and reads the
 * outcome from the Recorder that the fixture attached to the client. Callbacks arrive
 * asynchronously, so a test waits for a number of calls before it reads one. The unit tests at the
 * top need no service, and the last test sends hand-made requests through CurlZELKHelper instead
 * of the client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Curl/CurlHTTPRequest.h"
#include "Curl/CurlZELKClient.h"
#include "Curl/CurlZELKHelper.h"
#include "StandIn.h"
#include "UnresolvableHost.h"
#include "WebTestSupport.h"

using namespace Network;
using namespace Network::Curl;
using WebTestSupport::Recorder;

namespace
{

// The client lives in the fixture and not in the test body, so TearDown still detaches and
// destroys it when an ASSERT leaves the body early.
class Transport : public ::testing::Test
{
protected:
    // A client of the stand-in with the recorder attached; detached and
    // destroyed before the stand-in.
    void makeClient(const ZELKEndpoint& endpoint)
    {
        // Replacing a client here would destroy the old one without a detach, so a test that needs
        // a second client calls TearDown first.
        client.reset(new CurlZELKClient(endpoint));
        client->attach(&recorder);
    }
    // Run by gtest after the body and by some tests in the middle. The null check covers the
    // second run as well as a client that the test itself has reset.
    void TearDown() override
    {
        if (client)
            client->detach(&recorder);
        client.reset();
    }
    // One ping through the client; returns its callback.
    WebTestSupport::Call pingOnce()
    {
        // Counted before the request goes out, so the wait is for this ping even when earlier
        // calls are recorded, and a very fast answer is not missed. It holds for one request at a
        // time: with another one pending, last() could return that one's call.
        size_t before = recorder.count();
        client->ping();
        EXPECT_TRUE(recorder.waitFor(before + 1));
        return recorder.last();
    }

    // Declared before the client, so the client is destroyed first and the recorder outlives it.
    Recorder recorder;
    std::unique_ptr<IZELKClient> client;
};

struct ReplyCase
{
    int status;
    const char* body;
    bool ok;
    const char* error;  // expected lastError when !ok
};

}  // namespace

TEST(TransportUnit, BuildUrlAndHeaders)
{
    ZELKEndpoint https;
    https.host = "zelk.example";
    CurlZELKHelper secure(https);
    // The port is written out even when it is the default of the scheme: 443 for https and, below,
    // 80 for http when none was set.
    EXPECT_EQ(secure.buildUrl("users/login"), "https://zelk.example:443/dev/api/v1/users/login");

    ZELKEndpoint http;
    http.scheme = "http";
    http.host = "127.0.0.1";
    CurlZELKHelper plain(http);
    EXPECT_EQ(plain.buildUrl("servers/list"), "http://127.0.0.1:80/dev/api/v1/servers/list");
    // A port that was set wins over the default of the scheme.
    http.port = 8080;
    CurlZELKHelper chosen(http);
    EXPECT_EQ(chosen.buildUrl("servers/list"), "http://127.0.0.1:8080/dev/api/v1/servers/list");

    // An empty list gives the new line alone. Otherwise CR LF goes between the lines, and none
    // follows the last one.
    EXPECT_EQ(CurlZELKHelper::appendHeader("X-Korvane-Auth", "abc", ""), "X-Korvane-Auth: abc");
    EXPECT_EQ(CurlZELKHelper::appendHeader("B", "2", "A: 1"), "A: 1\r\nB: 2");
    EXPECT_TRUE(CurlZELKHelper::isSafeHeaderValue("abc"));
    // A line break in the value would end the header there and turn the rest into a header of its
    // own.
    EXPECT_FALSE(CurlZELKHelper::isSafeHeaderValue("abc\r\nX-Evil: 1"));
    EXPECT_FALSE(CurlZELKHelper::isSafeHeaderValue("abc\n"));
    // The length of 13 is given because a string built from the bare literal would stop at the NUL
    // and hold just abc, which is accepted.
    EXPECT_FALSE(CurlZELKHelper::isSafeHeaderValue(std::string("abc\0X-Evil: 1", 13)));
}

TEST(TransportUnit, StatusTextTable)
{
    // Codes without a text of their own come back with their number. That goes for gaps between
    // known codes too: 305 has a text, 306 has not.
    struct { int code; const char* text; } table[] = {
        {100, "Continue"}, {200, "OK"}, {203, "Non-Authoritative Information"}, {302, "Moved Temporarily"},
        {305, "Use Proxy"}, {400, "Bad Request"}, {404, "Not Found"}, {408, "Request Time-out"},
        {414, "Request-URI Too Large"}, {415, "Unsupported Media Type"}, {500, "Internal Server Error"},
        {504, "Gateway Time-out"}, {505, "HTTP Version not supported"}, {418, "Unknown error (418)"},
        {306, "Unknown error (306)"}, {0, "Unknown error (0)"},
    };
    for (const auto& row : table)
        EXPECT_EQ(CurlHTTPRequest::statusText(row.code), row.text) << row.code;
}

TEST(TransportUnit, CredentialsAreBlanked)
{
    // Only the value is replaced. The member stays, so a dump still shows the shape of the
    // message.
    EXPECT_EQ(blankCredentials(R"({"login":"bob","password":"pw"})"), R"({"login":"bob","password":"***"})");
    // Tokens inside nested arrays and objects are blanked like those at the top.
    EXPECT_EQ(blankCredentials(R"({"success":true,"token":"t0k","a":[{"token":"x"}]})"),
              R"({"success":true,"token":"***","a":[{"token":"***"}]})");
    // Text that does not parse may hold a credential anywhere, so nothing but its length is shown;
    // the unfinished object here has 13 characters.
    EXPECT_EQ(blankCredentials(R"({"token":"abc)"), "<13 bytes, not JSON>");
    EXPECT_EQ(blankCredentials(""), "");
}

// Every case of the reply check, reached over real HTTP against the stand-in.
TEST_F(Transport, EveryReplyCheckCase)
{
    StandIn standIn;
    makeClient(standIn.endpoint());
    // With status 200 a bad body gives Malformatted response alone. With an error status the
    // status text follows in brackets, as in Bad token (Bad Request). If the body reports success
    // or is empty, the status text stands alone, as in Not Found for a 404 whose body says success
    // true. The success member has to be a real boolean in a top-level object: the string "true"
    // and an array around the object are both refused.
    const ReplyCase cases[] = {
        {200, R"({"success":true})", true, ""},
        {201, R"({"success":true})", true, ""},
        {404, R"({"success":true})", false, "Not Found"},
        {500, "this is not JSON", false, "Malformatted response (Internal Server Error)"},
        {400, R"({"success":false,"message":"Bad token"})", false, "Bad token (Bad Request)"},
        {200, R"({"success":false})", false, "Malformatted response"},
        {200, R"({"success":false,"message":12})", false, "Malformatted response"},
        {200, R"({"success":"true"})", false, "Malformatted response"},
        {200, R"({"message":"no success member"})", false, "Malformatted response"},
        {200, R"([{"success":true}])", false, "Malformatted response"},
        {200, R"({"success":true)", false, "Malformatted response"},
        {418, R"({"success":true})", false, "Unknown error (418)"},
        {418, R"({"success":false,"message":"Teapot"})", false, "Teapot (Unknown error (418))"},
        {503, "", false, "Service Unavailable"},
        {403, R"({"success":false,"message":"Denied"})", false, "Denied (Forbidden)"},
    };
    for (const ReplyCase& c : cases) {
        standIn.script("users/ping", c.status, c.body);
        WebTestSupport::Call call = pingOnce();
        EXPECT_EQ(call.ok, c.ok) << c.status << " " << c.body;
        // A success makes no promise about the error text, which may still be that of an earlier
        // request, so the text is compared for failures only.
        if (!c.ok) {
            EXPECT_EQ(call.error, c.error) << c.status << " " << c.body;
        }
        // A reply with an error status or a broken body still shows that the service was reached.
        EXPECT_FALSE(client->hasConnectionProblem());
    }
}

TEST_F(Transport, EmptySuccessBodyFailsAndKeepsTheLastError)
{
    StandIn standIn;
    makeClient(standIn.endpoint());
    // The 404 plants a known error text. The empty 200 after it fails without writing a text of
    // its own, so Not Found is still what the callback reads.
    standIn.script("users/ping", 404, "");
    ASSERT_EQ(pingOnce().error, "Not Found");
    standIn.script("users/ping", 200, "");
    WebTestSupport::Call call = pingOnce();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Not Found");
}

TEST_F(Transport, ClosedPortIsAConnectionFailureUntilAResponseArrives)
{
    StandIn standIn;
    ZELKEndpoint closed = standIn.endpoint();
    // Only the port differs from the working endpoint, so the failure can be put down to the
    // closed port.
    closed.port = StandIn::closedPort();
    makeClient(closed);
    WebTestSupport::Call call = pingOnce();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Connection failed");
    EXPECT_TRUE(client->hasConnectionProblem());

    // A later response of any status clears the flag, the error text stays.
    TearDown();
    // The flag belongs to the client object: the new client starts with it cleared, before it has
    // sent anything.
    makeClient(standIn.endpoint());
    EXPECT_FALSE(client->hasConnectionProblem());
}

TEST_F(Transport, ResponseOfAnyStatusClearsTheConnectionProblem)
{
    StandIn standIn;
    makeClient(standIn.endpoint(2.0f));
    standIn.scriptMode("users/ping", "close");
    WebTestSupport::Call call = pingOnce();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Connection failed");
    EXPECT_TRUE(client->hasConnectionProblem());

    // A 401 refuses the request but is still an answer, so the flag raised by the ping before goes
    // down again on the same client.
    standIn.script("users/ping", 401, R"({"success":false,"message":"Not logged in"})");
    call = pingOnce();
    EXPECT_EQ(call.error, "Not logged in (Unauthorized)");
    EXPECT_FALSE(client->hasConnectionProblem());
}

TEST_F(Transport, UnresolvableHostFailsToConnect)
{
    ZELKEndpoint endpoint;
    endpoint.scheme = "http";
    endpoint.host = UNRESOLVABLE_HOST;
    endpoint.requestTimeout = 60.0f;  // a slow resolver still ends in a failure, not a time-out
    makeClient(endpoint);
    WebTestSupport::Call call = pingOnce();
    EXPECT_EQ(call.error, "Connection failed");
    EXPECT_TRUE(client->hasConnectionProblem());
}

TEST_F(Transport, SilentServiceTimesOutAfterTheRequestTimeout)
{
    StandIn standIn;
    makeClient(standIn.endpoint(2.0f));
    standIn.scriptMode("users/ping", "noanswer");
    // The steady clock ignores changes of the system time, so the difference is a true duration.
    auto before = std::chrono::steady_clock::now();
    WebTestSupport::Call call = pingOnce();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Request timed out");
    EXPECT_TRUE(client->hasConnectionProblem());
    // Slightly below the 2 seconds set, to leave room for timer rounding while still catching a
    // request that was given up early. There is no upper bound of its own, because a loaded
    // machine may take longer; the wait in pingOnce ends after 20 seconds anyway.
    EXPECT_GE(seconds, 1.9);
}

// The product's own 15 seconds, accumulated over the worker's passes.
TEST_F(Transport, SilentServiceTimesOutAfterFifteenSeconds)
{
    StandIn standIn;
    // No time-out is passed here, so the default of the endpoint applies.
    makeClient(standIn.endpoint());
    standIn.scriptMode("users/ping", "noanswer");
    auto before = std::chrono::steady_clock::now();
    size_t n = recorder.count();
    client->ping();
    // pingOnce would wait 20 seconds at most; 30 leaves a wider margin above the expected 15.
    ASSERT_TRUE(recorder.waitFor(n + 1, 30.0));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_EQ(recorder.last().error, "Request timed out");
    EXPECT_GE(seconds, 14.9);
    // The upper bound shows that adding up the passes does not drift far beyond 15 seconds.
    EXPECT_LT(seconds, 25.0);
}

TEST_F(Transport, SlowAnswerWithinTheTimeoutSucceeds)
{
    StandIn standIn;
    standIn.addAccount("bob", "pw");
    makeClient(standIn.endpoint(5.0f));
    // The answer is held back for 1.2 seconds, well within the 5 allowed.
    standIn.scriptMode("users/login", "reply", 1.2);
    client->login("bob", "pw");
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_TRUE(recorder.last().ok) << recorder.last().error;
    EXPECT_FALSE(client->token().empty());
}

TEST_F(Transport, DestroyingWithPendingRequestsCallsNoCallback)
{
    StandIn standIn;
    makeClient(standIn.endpoint());
    standIn.scriptMode("users/ping", "noanswer", 0.0, 3);
    client->ping();
    client->ping();
    // Gives the worker time to send the first two pings, so the client is destroyed with requests
    // under way and not just with queued ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client->ping();  // most likely still queued
    auto before = std::chrono::steady_clock::now();
    // The recorder is still attached, so a callback made during or after the destruction would be
    // counted. With a detach first, the check at the end would prove nothing.
    client.reset();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_LT(seconds, 2.0);  // woken at once, not after the 15 s of the silent requests
    // A stray callback gets time to show up before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(recorder.count(), 0u);
}

// A token that would cut its header short or smuggle a second header line
// is refused as it arrives, and never sent.
TEST_F(Transport, TokenThatCannotTravelInAHeaderIsRefused)
{
    StandIn standIn;
    standIn.addAccount("bob", "pw");
    makeClient(standIn.endpoint());
    // Raw strings keep the backslashes, so the body carries JSON escapes. The control characters
    // appear only when the client parses the reply, which is where the token has to be checked.
    for (const std::string token : {R"(abc\r\nX-Evil: 1)", R"(abc\u0000X-Evil: 1)"}) {
        standIn.script("users/login", 200, R"({"success":true,"token":")" + token + R"("})");
        const size_t before = recorder.count();
        client->login("bob", "pw");
        ASSERT_TRUE(recorder.waitFor(before + 1));
        EXPECT_FALSE(recorder.last().ok) << token;
        EXPECT_EQ(recorder.last().error, "Malformatted response, please retry later");
    }
    // Drops the recorded logins, so only the ping is searched. A ping carries the auth header,
    // which is where a stored token would show up.
    standIn.clearRequests();
    pingOnce();
    EXPECT_EQ(standIn.requests().find("X-Evil"), std::string::npos) << standIn.requests();
}

TEST_F(Transport, RequestsCarryMethodPathHeadersAndExactBodies)
{
    StandIn standIn;
    standIn.addAccount("bob", "pw");
    makeClient(standIn.endpoint());
    client->ping();  // no token held: the header goes out with an empty value
    ASSERT_TRUE(recorder.waitFor(1));
    client->login("bob", "pw");
    ASSERT_TRUE(recorder.waitFor(2));
    client->generateToken("7");
    ASSERT_TRUE(recorder.waitFor(3));
    client->requestServerList();
    ASSERT_TRUE(recorder.waitFor(4));

    // The record is a JSON array with one object per request, holding its method, path, headers
    // and body.
    rapidjson::Document requests;
    requests.Parse(standIn.requests().c_str());
    ASSERT_TRUE(requests.IsArray());
    // An ASSERT, because the indexes 0 to 3 used below would be out of range in a shorter array.
    ASSERT_EQ(requests.Size(), 4u);
    // Names are compared without regard to case, as HTTP header names are. A header that is absent
    // gives <missing>, which keeps it apart from one sent with an empty value, as the ping does.
    auto header = [](const rapidjson::Value& r, const char* name) -> std::string {
        for (auto& h : r["headers"].GetObject())
            if (strcasecmp(h.name.GetString(), name) == 0)
                return h.value.GetString();
        return "<missing>";
    };
    const rapidjson::Value& ping = requests[0];
    EXPECT_STREQ(ping["method"].GetString(), "PUT");
    EXPECT_STREQ(ping["path"].GetString(), "/dev/api/v1/users/ping");
    EXPECT_EQ(header(ping, "X-Korvane-Auth"), "");
    EXPECT_EQ(header(ping, "Content-Type"), "application/json");
    EXPECT_STREQ(ping["body"].GetString(), "");

    const rapidjson::Value& login = requests[1];
    EXPECT_STREQ(login["method"].GetString(), "POST");
    EXPECT_STREQ(login["path"].GetString(), "/dev/api/v1/users/login");
    EXPECT_STREQ(login["body"].GetString(), R"({"login":"bob","password":"pw"})");
    // Login leaves the auth header out altogether, while a ping without a token sends it empty.
    EXPECT_EQ(header(login, "X-Korvane-Auth"), "<missing>");

    const rapidjson::Value& token = requests[2];
    EXPECT_STREQ(token["path"].GetString(), "/dev/api/v1/users/generatetoken");
    EXPECT_STREQ(token["body"].GetString(), R"({"server":"7"})");
    // Read after generateToken was answered, so a join token stored in place of the login token
    // would show up here.
    EXPECT_EQ(header(token, "X-Korvane-Auth"), client->token());

    const rapidjson::Value& list = requests[3];
    EXPECT_STREQ(list["method"].GetString(), "GET");
    EXPECT_STREQ(list["path"].GetString(), "/dev/api/v1/servers/list");
    // A GET has no body, so it names no content type.
    EXPECT_EQ(header(list, "Content-Type"), "<missing>");
}

TEST_F(Transport, HttpsWithTheTestCA)
{
    StandIn standIn(StandIn::Tls::TestCA);
    standIn.addAccount("bob", "pw");
    makeClient(standIn.endpoint());
    client->login("bob", "pw");
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_TRUE(recorder.last().ok) << recorder.last().error;
    EXPECT_FALSE(client->token().empty());
}

TEST_F(Transport, HttpsRefusesACertificateItCannotVerify)
{
    // A self-signed certificate, and a certificate of a CA the client was not given.
    for (StandIn::Tls tls : {StandIn::Tls::SelfSigned, StandIn::Tls::TestCA}) {
        StandIn standIn(tls);
        standIn.addAccount("bob", "pw");
        ZELKEndpoint endpoint = standIn.endpoint();
        endpoint.caFile.clear();
        makeClient(endpoint);
        // The recorder stays the same for both rounds, so the count does not start at 0 in the
        // second.
        size_t n = recorder.count();
        // The log is one file for the whole process. Only what this round adds is searched, so
        // lines of earlier tests cannot match.
        const size_t logStart = WebTestSupport::logText().size();
        client->login("bob", "pw");
        ASSERT_TRUE(recorder.waitFor(n + 1));
        EXPECT_FALSE(recorder.last().ok);
        EXPECT_EQ(recorder.last().error, "Connection failed");
        EXPECT_TRUE(client->token().empty());
        // The handshake fails before the request is sent, so login and password never reached the
        // service.
        EXPECT_EQ(standIn.requests(), "[]");
        // The log says why, in curl's words, and names no credential.
        const std::string log = WebTestSupport::logText().substr(logStart);
        EXPECT_NE(log.find("[info] [ZELK] TLS with " + standIn.endpoint().host + ":" + std::to_string(standIn.port()) + " refused: "),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("certificate"), std::string::npos) << log;
        EXPECT_EQ(log.find("pw"), std::string::npos) << log;
        TearDown();
    }
}

TEST_F(Transport, HttpsChecksTheHostName)
{
    StandIn standIn(StandIn::Tls::OtherName);  // signed by the test CA for another name
    // The CA file stays set here, so the name in the certificate is what makes the handshake fail.
    makeClient(standIn.endpoint());
    const size_t logStart = WebTestSupport::logText().size();
    WebTestSupport::Call call = pingOnce();
    EXPECT_EQ(call.error, "Connection failed");
    const std::string log = WebTestSupport::logText().substr(logStart);
    EXPECT_NE(log.find("[info] [ZELK] TLS with " + standIn.endpoint().host + ":" + std::to_string(standIn.port()) + " refused: "),
              std::string::npos)
        << log;
    // curl's own words say it was the host name.
    EXPECT_NE(log.find("host name"), std::string::npos) << log;
}

// A service that keeps connections open: every request still opens one of
// its own and closes it after.
TEST_F(Transport, EveryRequestHasAConnectionOfItsOwn)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays 0, which makes the system choose a free one at bind; getsockname reads it
    // back for the endpoint below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    std::atomic<int> accepted{0};
    std::atomic<bool> serving{true};
    std::thread service([&] {
        std::vector<int> open;
        while (serving) {
            // Slot 0 is the listener and slots 1 to 8 are connections, so fds[i + 1] belongs to
            // open[i]. The other slots start out zeroed.
            pollfd fds[9] = {{listener, POLLIN, 0}};
            for (size_t i = 0; i < open.size() && i < 8; ++i)
                fds[i + 1] = {open[i], POLLIN, 0};
            // The limit of 20 ms lets the loop notice that serving has gone false even when no
            // connection is active.
            if (poll(fds, 1 + std::min<size_t>(open.size(), 8), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                // A connection accepted now was not part of this poll: its slot is still zero, so
                // the loop below skips it until the next pass.
                open.push_back(accept(listener, nullptr, nullptr));
                ++accepted;
            }
            for (size_t i = 0; i < open.size() && i < 8; ++i) {
                if (!(fds[i + 1].revents & POLLIN))
                    continue;
                char buffer[4096];
                // A result of 0 means that the client has closed its end. The descriptor stays in
                // the list and is closed after the loop.
                if (recv(open[i], buffer, sizeof buffer, 0) <= 0)
                    continue;
                const std::string body = R"({"success":true})";
                // The connection stays open after the reply, so Content-Length is what tells the
                // client where the body ends.
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: "
                                          "keep-alive\r\nContent-Length: " +
                                          std::to_string(body.size()) + "\r\n\r\n" + body;
                // Without MSG_NOSIGNAL a send to a connection the client has closed could raise
                // SIGPIPE and end the whole test process.
                send(open[i], reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        for (int fd : open)
            close(fd);
    });

    ZELKEndpoint endpoint;
    endpoint.scheme = "http";
    endpoint.host = "127.0.0.1";
    endpoint.port = ntohs(address.sin_port);
    makeClient(endpoint);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pingOnce().ok);
    // The service would allow reuse, so a client that kept its connection would be accepted once
    // and not three times.
    EXPECT_EQ(accepted, 3);
    // The thread uses the listener and the flags by reference, so it has to be joined before they
    // go away.
    serving = false;
    service.join();
    close(listener);
}

// Replies a hostile or broken service might send: too large to hold, or
// nested deep enough to exhaust the worker's stack while parsing.
TEST_F(Transport, OversizedAndDeeplyNestedRepliesAreRefused)
{
    StandIn standIn;
    makeClient(standIn.endpoint());
    const size_t logStart = WebTestSupport::logText().size();
    // Asks for 5242880 bytes, above the limit of 4194304 that the log line names.
    standIn.script("users/ping", 200, R"({"success":true})", 1, 5 * 1024 * 1024);
    WebTestSupport::Call call = pingOnce();
    EXPECT_FALSE(call.ok);
    // A body that is cut off counts as a failed connection. The nested reply below arrives whole,
    // so it is reported as malformatted and lowers the flag.
    EXPECT_EQ(call.error, "Connection failed");
    EXPECT_NE(WebTestSupport::logText().find("body larger than 4194304 bytes", logStart), std::string::npos);

    // 200000 bytes are far below the size limit, so size cannot be the reason for this refusal.
    const std::string brackets(200000, '[');
    standIn.script("users/ping", 200, brackets);
    call = pingOnce();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Malformatted response");
    EXPECT_FALSE(client->hasConnectionProblem());

    // Deep but sane replies still pass, brackets inside strings do not count.
    standIn.script("users/ping", 200, R"({"success":true,"a":[[[[{"b":")" + std::string(100, '[') + R"("}]]]]})");
    // The real depth is 6: the outer object, four arrays and the inner object. The 100 brackets in
    // the string add nothing to it.
    EXPECT_TRUE(pingOnce().ok);
    EXPECT_EQ(blankCredentials(brackets), "<200000 bytes, nested too deep>");
}

// The stand-in speaks exactly what the service does: a request that differs
// from what the game sends is refused, so the tests above prove the bodies.
TEST(StandInStrictness, RefusesRequestsTheGameWouldNotSend)
{
    StandIn standIn;
    standIn.addAccount("bob", "pw");
    CurlZELKHelper helper(standIn.endpoint());
    // Makes a blocking call of the asynchronous helper: the callback stores the outcome under the
    // mutex, and the wait below picks it up.
    auto send = [&helper](HTTPRequestText text) {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::string error;
        helper.enqueue(helper.makeRequest(std::move(text), [&](CurlHTTPRequest& request) {
            // checkResponse returns null for a refused reply and leaves the reason in lastError.
            // Both are used inside the callback, before another request can change the text.
            bool ok = helper.checkResponse(request) != nullptr;
            std::lock_guard<std::mutex> lock(mutex);
            error = ok ? "ok" : helper.lastError();
            finished = true;
            done.notify_all();
        }));
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers a callback that has run before the wait begins.
        EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return finished; }));
        return error;
    };
    const std::string json = CurlZELKHelper::contentType;
    // Gives the header line with an empty value, which is what a client without a token sends.
    const std::string auth = CurlZELKHelper::appendHeader(CurlZELKHelper::authHeader, "", "");
    // The first case is a valid login; those after it depart from a valid request in order,
    // spacing, content type, headers, method or values. An address may be left out, as the member
    // list expected in the last case shows, but an empty one is refused.
    struct Case
    {
        HTTPRequestText text;
        const char* error;
    } cases[] = {
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/login"), json, R"({"login":"bob","password":"pw"})", ""),
         "ok"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/login"), json, R"({"password":"pw","login":"bob"})", ""),
         "Body members password,login, expected login,password (Bad Request)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/login"), json, R"({"login": "bob","password":"pw"})",
                                        ""),
         "Body is not a compact JSON object (Bad Request)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/login"), "text/plain", R"({"login":"bob","password":"pw"})",
                                        ""),
         "Content type is not application/json (Bad Request)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/login"), json, R"({"login":"bob","password":"pw"})",
                                        auth),
         "Unexpected header X-Korvane-Auth (Bad Request)"},
        {HTTPRequestText::formatForPUT(helper.buildUrl("users/ping"), json, "", ""),
         "Missing header X-Korvane-Auth (Bad Request)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("users/ping"), json, "", auth),
         "Wrong method for users/ping (Method Not Allowed)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("servers/register"), json,
                                        R"({"name":"n","description":"d","address":"","port":1,)"
                                        R"("players_current":0,"players_max":8,"secure":false})",
                                        ""),
         "Invalid server description (Bad Request)"},
        {HTTPRequestText::formatForPOST(helper.buildUrl("servers/register"), json,
                                        R"({"name":"n","description":"d","port":1,"players_max":8,)"
                                        R"("players_current":0,"secure":false})",
                                        ""),
         "Body members name,description,port,players_max,players_current,secure, expected "
         "name,description,port,players_current,players_max,secure (Bad Request)"},
    };
    // send takes its own copy of the text and moves from that, so c.text is still whole for the
    // failure message.
    for (Case& c : cases)
        EXPECT_EQ(send(c.text), c.error) << c.text.method << " " << c.text.url << " " << c.text.body;
}

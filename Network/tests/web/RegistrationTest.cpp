#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <rapidjson/document.h>

#include "Curl/CurlZELKClient.h"
#include "ENet/ENetServer.h"
#include "GameLogic.h"
#include "INetworkHandler.h"
#include "IPlayerManager.h"
#include "NetworkHandler.h"
#include "ServerConfig.h"
#include "StandIn.h"
#include "Utils.h"
#include "WebTestSupport.h"
#include "ZELKServer.h"
#include "CountOf.h"

using namespace std::chrono_literals;
using WebTestSupport::Recorder;

namespace
{

// Keeps only the error codes it is sent. The tests below expect 0 when too many checks are
// pending, 1 when the login is already being checked and 3 when the token is not accepted.
struct FakeClient : Network::Server::Client
{
    std::vector<int> errors;
    unsigned getPing() override { return 0; }
    void disconnect() override {}
    void sendAuthSuccess(std::uint32_t, const std::map<std::uint32_t, std::string>&) override {}
    void sendAuthError(const int& code) override { errors.push_back(code); }
    void sendServerInformations(const std::string&, const std::string&, const std::string&, std::uint32_t, bool,
                                bool, const std::vector<std::string>&) override
    {
    }
    void sendTimeBeforeGameStart(std::uint32_t) override {}
};

// The registration's view of the server: a real race logic and configuration;
// admissions and releases are recorded.
struct FakeHandler : INetworkHandler
{
    // The process id in the file name keeps test processes running side by side from overwriting
    // each other's configuration. The config member is built from path, so path has to stay
    // declared before it.
    explicit FakeHandler(const std::string& configText)
        : path(userDataPath("server-" + std::to_string(getpid()) + ".conf", "KorvaneWebTest")), config(path)
    {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // load() reads it.
        std::ofstream(path) << configText;
        config.load();
    }
    Network::Server* getServer() override { return nullptr; }
    IGameLogic* getGameLogic() override { return &logic; }
    ServerConfig* getConfig() override { return &config; }
    void acceptPlayer(Network::Server::Client* client, const std::string& login) override
    {
        accepted.push_back({client, login});
    }
    void checkToken(Network::Server::Client*, const std::string&, const std::string&) override {}
    // Only records the call, even when destroy is true: the clients belong to the tests, many of
    // them as locals, and deleting them here would free them twice.
    void releaseClient(Network::Server::Client* client, bool destroy) override
    {
        released.push_back({client, destroy});
    }

    std::string path;
    ServerConfig config;
    GameLogic logic{true, false};
    std::vector<std::pair<Network::Server::Client*, std::string>> accepted;
    std::vector<std::pair<Network::Server::Client*, bool>> released;
};

// Requests of the stand-in for one path, in arrival order.
std::vector<std::pair<std::string, std::string>> requestsTo(StandIn& standIn, const std::string& path)
{
    rapidjson::Document requests;
    requests.Parse(standIn.requests().c_str());
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& r : requests.GetArray()) {
        if (r["path"].GetString() != "/dev/api/v1/" + path)
            continue;
        std::string auth;
        // Header names are compared without regard to case, as HTTP demands. A request without the
        // header gets an empty string, which tests can tell from a real server token.
        for (auto& h : r["headers"].GetObject())
            if (strcasecmp(h.name.GetString(), "X-Korvane-ServerAuth") == 0)
                auth = h.value.GetString();
        out.push_back({r["body"].GetString(), auth});
    }
    return out;
}

// Polls for up to 300 times 50 ms, about 15 seconds, and returns as soon as at least n requests
// are in. More than n also counts, so tests that need an exact number compare it afterwards.
bool waitForRequests(StandIn& standIn, const std::string& path, size_t n)
{
    for (int i = 0; i < 300; ++i) {
        if (requestsTo(standIn, path).size() >= n)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Counts the token-check answers that have reached the registration.
struct CountingZELKServer : ZELKServer
{
    using ZELKServer::ZELKServer;
    // The count rises only after the base class has handled the answer. A test that sees n answers
    // therefore knows that the next update() can act on all of them.
    void onCheckToken(Network::IZELKServer* server, bool ok, const std::string& login) override
    {
        ZELKServer::onCheckToken(server, ok, login);
        ++answers;
    }
    // Gives up after about 10 seconds. The number is a total since construction, not the answers
    // since the last wait.
    bool waitForAnswers(int n)
    {
        for (int i = 0; i < 1000 && answers < n; ++i)
            std::this_thread::sleep_for(10ms);
        return answers >= n;
    }
    std::atomic<int> answers{0};
};

class Registration : public ::testing::Test
{
protected:
    // The log is shared by the tests of this binary, so its length is noted here and newLog()
    // returns only what was written since.
    void SetUp() override { logStart = WebTestSupport::logText().size(); }
    std::string newLog() { return WebTestSupport::logText().substr(logStart); }

    // A logged-in player's join token for the server with this id.
    std::string joinToken(const std::string& login, const std::string& serverId)
    {
        // Goes the way a real player would: log in, then ask for a token, with a client of its
        // own. The recorder is declared after the client and so destroyed before it, hence the
        // detach. Index 1 is the second result, the token.
        standIn.addAccount(login, "pw-" + login);
        std::unique_ptr<Network::IZELKClient> player(Network::Curl::createZELKClient(standIn.endpoint()));
        Recorder r;
        player->attach(&r);
        player->login(login, "pw-" + login);
        EXPECT_TRUE(r.waitFor(1));
        player->generateToken(serverId);
        EXPECT_TRUE(r.waitFor(2));
        player->detach(&r);
        EXPECT_TRUE(r.at(1).ok) << r.at(1).error;
        return r.at(1).text;
    }

    StandIn standIn;
    size_t logStart = 0;
};

// MaxPlayerCount is 10 on purpose, more than the 8 places that the register request is expected to
// announce.
const char* const SecureConfig = "[Game]\nMaxPlayerCount=10\n[Server]\nRequireAuthentification=true\n"
                                 "RegisterOnZelk=true\nName=Korvane One\nMOTD=Hello\n";

}  // namespace

TEST_F(Registration, SecondOfFiveAttemptsSucceeds)
{
    FakeHandler handler(SecureConfig);
    standIn.script("servers/register", 503, R"({"success":false,"message":"Busy"})");
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    EXPECT_TRUE(zelk.connect());
    std::string log = newLog();
    EXPECT_EQ(countOf(log, "Trying to register on ZELK"), 2u);
    EXPECT_EQ(countOf(log, "ZELK Error on Register: Busy (Service Unavailable)"), 1u);
    EXPECT_EQ(countOf(log, "Successfully connected to ZELK"), 1u);
    EXPECT_FALSE(zelk.pingFailed());

    // The server's own limit (capped at the start positions) and no address.
    auto registers = requestsTo(standIn, "servers/register");
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_EQ(registers[1].first, R"({"name":"Korvane One","description":"Hello","port":7896,)"
                                  R"("players_current":0,"players_max":8,"secure":true})");
}

TEST_F(Registration, RegistersAddressWhenSet)
{
    // Name, MOTD and the player limit are left out, so the expected body also pins down their
    // defaults. The player is added before connect(), which makes players_current 1.
    FakeHandler handler("[Server]\nAddress=game.example\n");
    handler.logic.getPlayerManager()->addPlayer("early");
    ZELKServer zelk(&handler, 8000, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    auto registers = requestsTo(standIn, "servers/register");
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].first, R"({"name":"Test Server","description":"Welcome to the debugging server",)"
                                  R"("address":"game.example","port":8000,"players_current":1,"players_max":8,)"
                                  R"("secure":false})");
}

TEST_F(Registration, UnreachableServiceGivesUpAfterFiveAttempts)
{
    FakeHandler handler(SecureConfig);
    Network::Curl::ZELKEndpoint endpoint = standIn.endpoint();
    // Nobody listens on this port, so the attempts fail at the connection and the test needs no
    // scripted reply.
    endpoint.port = StandIn::closedPort();
    ZELKServer zelk(&handler, 7896, endpoint);
    EXPECT_FALSE(zelk.connect());
    std::string log = newLog();
    EXPECT_EQ(countOf(log, "Trying to register on ZELK"), 5u);
    EXPECT_EQ(countOf(log, "ZELK Error on Register: Connection failed"), 5u);
    EXPECT_EQ(countOf(log, "Can't connect to ZELK after 5 attemps, exit"), 1u);
    EXPECT_EQ(countOf(log, "Successfully connected"), 0u);
}

TEST_F(Registration, ReplyWithoutTokenCountsAsFailedAttempt)
{
    FakeHandler handler(SecureConfig);
    // Scripted five times, once per attempt; with fewer, a later attempt would get a normal answer
    // and succeed.
    standIn.script("servers/register", 200, R"({"success":true})", 5);
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    EXPECT_FALSE(zelk.connect());
    EXPECT_EQ(countOf(newLog(), "ZELK Error on Register: Malformatted response, please retry later"), 5u);
}

TEST_F(Registration, PingEverySixtySecondsOfUpdates)
{
    FakeHandler handler(SecureConfig);
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    // 119 calls of half a second make 59.5 seconds, just short of a ping. A step of 0.5 is exact
    // in binary, so the sum reaches 60 on the 120th call without rounding error.
    for (int call = 1; call < 120; ++call)
        zelk.update(0.5f);
    // A ping sent too early would travel in the background, so it gets time to arrive before its
    // absence is checked.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(requestsTo(standIn, "servers/ping").size(), 0u);

    // Added after registration: the 2 in the ping body shows that players are counted when the
    // ping is sent.
    handler.logic.getPlayerManager()->addPlayer("a");
    handler.logic.getPlayerManager()->addPlayer("b");
    zelk.update(0.5f);  // the 120th call
    ASSERT_TRUE(waitForRequests(standIn, "servers/ping", 1));
    EXPECT_EQ(requestsTo(standIn, "servers/ping")[0].first, R"({"players_current":2})");
    EXPECT_EQ(countOf(newLog(), "Ping ZELK"), 1u);

    // Another 119 calls, again 59.5 seconds, show that the interval starts anew after a ping.
    for (int call = 121; call < 240; ++call)
        zelk.update(0.5f);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(requestsTo(standIn, "servers/ping").size(), 1u);
    zelk.update(0.5f);  // the 240th
    ASSERT_TRUE(waitForRequests(standIn, "servers/ping", 2));
    EXPECT_FALSE(zelk.pingFailed());
}

TEST_F(Registration, FailedPingLosesTheRegistrationUntilConnectAgain)
{
    FakeHandler handler(SecureConfig);
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    standIn.script("servers/ping", 401, R"({"success":false,"message":"Server not registered"})");
    // One long step passes the interval at once, so a single update() is enough to send the ping.
    zelk.update(60.0f);
    // The answer comes in the background, so the flag is polled for up to 10 seconds.
    for (int i = 0; i < 200 && !zelk.pingFailed(); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(zelk.pingFailed());
    EXPECT_EQ(countOf(newLog(), "ZELK Error on Ping: Server not registered (Unauthorized)"), 1u);

    // Pings go on with the old token meanwhile.
    zelk.update(60.0f);
    ASSERT_TRUE(waitForRequests(standIn, "servers/ping", 2));
    EXPECT_TRUE(zelk.pingFailed());

    // Connecting again registers from scratch: the flag is cleared, a second register request goes
    // out and a new server token replaces the old one. The header values of the three pings show
    // the change, the first two alike and the third different.
    ASSERT_TRUE(zelk.connect());
    EXPECT_FALSE(zelk.pingFailed());
    EXPECT_EQ(requestsTo(standIn, "servers/register").size(), 2u);
    zelk.update(60.0f);
    ASSERT_TRUE(waitForRequests(standIn, "servers/ping", 3));
    auto pings = requestsTo(standIn, "servers/ping");
    EXPECT_EQ(pings[0].second, pings[1].second);
    EXPECT_NE(pings[2].second, pings[0].second);  // the new server token
    EXPECT_FALSE(pings[2].second.empty());
}

TEST_F(Registration, TokenChecksAnswerTheConnectionThatAsked)
{
    FakeHandler handler(SecureConfig);
    CountingZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    std::string bobToken = joinToken("bob", "1");
    std::string aliceToken = joinToken("alice", "1");
    std::string carolToken = joinToken("carol", "1");

    FakeClient bob, alice, carol, bobAgain;
    zelk.checkToken(&bob, "bob", bobToken);
    zelk.checkToken(&alice, "alice", aliceToken);
    // One extra character makes the token unknown to the service, so this check is answered with a
    // refusal while the two others succeed.
    zelk.checkToken(&carol, "carol", carolToken + "x");  // wrong
    // A second request under a login whose check is pending is refused at once.
    zelk.checkToken(&bobAgain, "bob", bobToken);
    // No update() has run yet: the duplicate is refused inside checkToken() itself, and bob's
    // first check goes on undisturbed.
    EXPECT_EQ(bobAgain.errors, std::vector<int>{1});
    ASSERT_EQ(handler.released.size(), 1u);
    EXPECT_EQ(handler.released[0], (std::pair<Network::Server::Client*, bool>{&bobAgain, true}));

    // All three answers are in before the next pass: ascending login order.
    ASSERT_TRUE(zelk.waitForAnswers(3));
    // This pass settles all three answers. Alice comes before bob although bob asked first, and
    // carol gets code 3 and is released.
    zelk.update(0.01f);
    ASSERT_EQ(handler.accepted.size(), 2u);
    EXPECT_EQ(handler.accepted[0], (std::pair<Network::Server::Client*, std::string>{&alice, "alice"}));
    EXPECT_EQ(handler.accepted[1], (std::pair<Network::Server::Client*, std::string>{&bob, "bob"}));
    EXPECT_EQ(carol.errors, std::vector<int>{3});
    ASSERT_EQ(handler.released.size(), 2u);
    EXPECT_EQ(handler.released[1], (std::pair<Network::Server::Client*, bool>{&carol, true}));
    EXPECT_TRUE(bob.errors.empty());
    EXPECT_EQ(countOf(newLog(), "ZELK Error on CheckToken(carol): Invalid token (Forbidden)"), 1u);

    // Once answered, the login may ask again.
    FakeClient bobLater;
    zelk.checkToken(&bobLater, "bob", joinToken("bob", "1"));
    // This time the pass runs while the answer may still be on its way, as in a real main loop.
    // Updates that come too early must simply do nothing.
    for (int i = 0; i < 500 && handler.accepted.size() < 3; ++i) {
        std::this_thread::sleep_for(20ms);
        zelk.update(0.02f);
    }
    ASSERT_EQ(handler.accepted.size(), 3u);
    EXPECT_EQ(handler.accepted[2].first, &bobLater);
}

TEST_F(Registration, ClosedConnectionFreesItsLoginAtOnce)
{
    FakeHandler handler(SecureConfig);
    CountingZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    // A connection of a transport on which it is no longer open.
    Network::ENet::ENetServer transport;
    Network::ENet::ENetServer::Client gone(&transport, 77);
    // The delay keeps dave's check open while update() runs, so the closed connection is found
    // before its answer is there. Only token checks are slowed; the join token is fetched from
    // another path.
    standIn.scriptMode("servers/checktoken", "reply", 0.6);  // the answer is late
    zelk.checkToken(&gone, "dave", joinToken("dave", "1"));
    zelk.update(0.01f);
    ASSERT_EQ(handler.released.size(), 1u);
    EXPECT_EQ(handler.released[0], (std::pair<Network::Server::Client*, bool>{&gone, true}));
    EXPECT_EQ(countOf(newLog(), "Authentication of dave dropped"), 1u);

    // The next dave is not told the login is taken. The service answers by
    // login only: the late (valid) answer of the closed connection cannot
    // admit a newcomer whose own token is wrong.
    FakeClient impostor;
    zelk.checkToken(&impostor, "dave", "not-a-join-token");
    EXPECT_TRUE(impostor.errors.empty());
    // Waits for both answers, the late valid one for the closed connection and the refusal for the
    // newcomer. If they were matched by login alone, the first could admit the wrong client.
    ASSERT_TRUE(zelk.waitForAnswers(2));
    zelk.update(0.01f);
    EXPECT_EQ(impostor.errors, std::vector<int>{3});
    EXPECT_TRUE(handler.accepted.empty());
}

TEST_F(Registration, SuccessStatusWithoutAValidDocumentRefusesThePlayer)
{
    FakeHandler handler(SecureConfig);
    CountingZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    // Status 200 is not enough: these are an empty body, text that is not JSON, a success field
    // holding a string instead of a boolean, and an array where an object is needed.
    const char* bodies[] = {"", "not json", R"({"success":"true"})", "[]"};
    // Sized once and never grown, because checkToken() is given pointers to the elements.
    std::vector<FakeClient> clients(std::size(bodies));
    for (size_t i = 0; i < std::size(bodies); ++i) {
        standIn.script("servers/checktoken", 200, bodies[i]);
        zelk.checkToken(&clients[i], "p" + std::to_string(i), "token");
        // Waiting inside the loop makes sure each scripted reply meets the check it was written
        // for. The count is cumulative, hence i + 1.
        ASSERT_TRUE(zelk.waitForAnswers(static_cast<int>(i) + 1));
    }
    zelk.update(0.01f);
    EXPECT_TRUE(handler.accepted.empty());
    for (size_t i = 0; i < clients.size(); ++i)
        EXPECT_EQ(clients[i].errors, std::vector<int>{3}) << '"' << bodies[i] << '"';
}

TEST_F(Registration, PendingTokenChecksAreBounded)
{
    FakeHandler handler(SecureConfig);
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    standIn.scriptMode("servers/checktoken", "noanswer", 0.0, 100);
    std::vector<FakeClient> clients(ZELKServer::MaxPendingChecks + 1);
    for (size_t i = 0; i < clients.size(); ++i)
        zelk.checkToken(&clients[i], "login" + std::to_string(i), "token");
    for (size_t i = 0; i < ZELKServer::MaxPendingChecks; ++i)
        EXPECT_TRUE(clients[i].errors.empty()) << i;
    // One more is refused as if the server were full.
    EXPECT_EQ(clients.back().errors, std::vector<int>{0});
    ASSERT_TRUE(waitForRequests(standIn, "servers/checktoken", ZELKServer::MaxPendingChecks));
    // The refused client caused no request: the bound applies before anything is sent.
    EXPECT_EQ(requestsTo(standIn, "servers/checktoken").size(), ZELKServer::MaxPendingChecks);
}

TEST_F(Registration, ChecksOwedForClosedConnectionsOfOneLoginCountTowardsTheBound)
{
    FakeHandler handler(SecureConfig);
    ZELKServer zelk(&handler, 7896, standIn.endpoint());
    ASSERT_TRUE(zelk.connect());
    standIn.scriptMode("servers/checktoken", "noanswer", 0.0, 100);
    // One login, each time from a new connection that closes before its
    // answer: each frees the login at once, and each leaves a check owed.
    Network::ENet::ENetServer transport;
    std::vector<std::unique_ptr<Network::ENet::ENetServer::Client>> closed;
    // Each round asks and then runs a pass that finds the connection closed and releases it, so
    // the next round is not refused with code 1. The client objects stay alive in the vector
    // because the handler keeps pointers to them.
    for (size_t i = 0; i < ZELKServer::MaxPendingChecks; ++i) {
        closed.push_back(std::make_unique<Network::ENet::ENetServer::Client>(&transport, 100 + i));
        zelk.checkToken(closed.back().get(), "eve", "token");
        zelk.update(0.01f);
    }
    ASSERT_EQ(handler.released.size(), ZELKServer::MaxPendingChecks);
    // Every check owed counts: this login and any other are refused now.
    FakeClient eve, frank;
    zelk.checkToken(&eve, "eve", "token");
    zelk.checkToken(&frank, "frank", "token");
    // Code 0 and not 1: the login eve is free again, but the unanswered checks fill the bound, and
    // frank, who never asked before, meets the same limit.
    EXPECT_EQ(eve.errors, std::vector<int>{0});
    EXPECT_EQ(frank.errors, std::vector<int>{0});
    ASSERT_TRUE(waitForRequests(standIn, "servers/checktoken", ZELKServer::MaxPendingChecks));
    EXPECT_EQ(requestsTo(standIn, "servers/checktoken").size(), ZELKServer::MaxPendingChecks);
}

TEST_F(Registration, EndpointFromTheConfigurationFile)
{
    FakeHandler plain("[Server]\nName=x\n");
    Network::Curl::ZELKEndpoint defaults = ZELKServer::endpointFrom(plain.config);
    EXPECT_EQ(defaults.scheme, "https");
    EXPECT_EQ(defaults.effectivePort(), 443);
    EXPECT_TRUE(defaults.caFile.empty());

    // A certificate file that cannot be read is logged but stays in the endpoint; it is not
    // replaced by an empty path.
    FakeHandler custom("[ZELK]\nScheme=http\nHost=zelk.test\nPort=8080\nCAFile=/nonexistent/korvane-ca.pem\n");
    Network::Curl::ZELKEndpoint endpoint = ZELKServer::endpointFrom(custom.config);
    EXPECT_EQ(endpoint.scheme, "http");
    EXPECT_EQ(endpoint.host, "zelk.test");
    EXPECT_EQ(endpoint.effectivePort(), 8080);
    EXPECT_EQ(endpoint.caFile, "/nonexistent/korvane-ca.pem");

    // Each bad value falls back on its own and is logged: an unknown scheme to https, an empty
    // host to localhost, and a port above 65535 to the default of the scheme, 443.
    FakeHandler bad("[ZELK]\nScheme=gopher\nPort=99999\nHost=\n");
    endpoint = ZELKServer::endpointFrom(bad.config);
    EXPECT_EQ(endpoint.scheme, "https");
    EXPECT_EQ(endpoint.effectivePort(), 443);
    EXPECT_EQ(endpoint.host, "localhost");
    std::string log = newLog();
    EXPECT_NE(log.find("[ZELK] Port \"99999\" is not a port number"), std::string::npos);
    EXPECT_NE(log.find("[ZELK] Scheme \"gopher\" is neither https nor http"), std::string::npos);
    EXPECT_NE(log.find("[ZELK] Host is empty: using localhost"), std::string::npos);
    EXPECT_NE(log.find("[ZELK] CAFile \"/nonexistent/korvane-ca.pem\" cannot be read"), std::string::npos);
}

namespace
{
// The server's own handler on a free port, registered with the stand-in.
struct RegisteredServer
{
    RegisteredServer(StandIn& standIn, const std::string& name)
        : path(userDataPath(name + "-" + std::to_string(getpid()) + ".conf", "KorvaneWebTest")), config(path)
    {
        std::ofstream(path) << "[Server]\nRegisterOnZelk=true\n[ZELK]\nScheme=http\nHost=127.0.0.1\nPort="
                            << standIn.port() << "\n";
        config.load();
        handler = std::make_unique<NetworkHandler>(new GameLogic(true, false), &config);
    }
    std::string path;
    ServerConfig config;
    std::unique_ptr<NetworkHandler> handler;
};

// Searches only the log text after offset from, so that messages of an earlier server do not
// count. Gives up after about 15 seconds.
bool waitForLog(size_t from, const std::string& text, size_t count)
{
    for (int i = 0; i < 300; ++i) {
        if (countOf(WebTestSupport::logText().substr(from), text) >= count)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}
}  // namespace

TEST_F(Registration, MainLoopRegistersAgainAfterAFailedPingOnlyWhenNoRaceRuns)
{
    // A race being prepared: the registration waits.
    {
        RegisteredServer busy(standIn, "busy");
        ASSERT_TRUE(busy.handler->start(0));
        standIn.script("servers/ping", 401, R"({"success":false,"message":"Server not registered"})");
        // A generated track takes the game out of its idle lobby, the state in which registering
        // again is allowed.
        busy.handler->getGameLogic()->generateTrack(42);
        ASSERT_EQ(busy.handler->getGameLogic()->getState(), GameLogic::TrackReady);
        EXPECT_TRUE(busy.handler->onTimeout(60.0f));  // pings
        ASSERT_TRUE(waitForLog(logStart, "ZELK Error on Ping:", 1));
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(busy.handler->onTimeout(0.01f));
        // The one attempt is the one made by start(); the failed ping has not led to another.
        EXPECT_EQ(countOf(newLog(), "Trying to register on ZELK"), 1u);
    }

    // An idle lobby: the next pass registers again.
    size_t before = WebTestSupport::logText().size();
    // From here on the log is read from before, so the attempts of the busy server above are left
    // out.
    RegisteredServer idle(standIn, "idle");
    ASSERT_TRUE(idle.handler->start(0));
    standIn.script("servers/ping", 401, R"({"success":false,"message":"Server not registered"})");
    EXPECT_TRUE(idle.handler->onTimeout(60.0f));
    ASSERT_TRUE(waitForLog(before, "ZELK Error on Ping:", 1));
    // The failure is logged just before it is recorded: pass until the loop acts.
    for (int i = 0; i < 500 && countOf(WebTestSupport::logText().substr(before), "Trying to register") < 2; ++i) {
        // The loop stops at the second attempt in the log: the first is from start(), the next
        // from the pass that reacts to the failed ping.
        EXPECT_TRUE(idle.handler->onTimeout(0.01f));
        std::this_thread::sleep_for(10ms);
    }
    std::string log = WebTestSupport::logText().substr(before);
    EXPECT_EQ(countOf(log, "Trying to register on ZELK"), 2u);
    EXPECT_EQ(countOf(log, "Successfully connected to ZELK"), 2u);

    // A failed re-registration ends the loop.
    standIn.script("servers/ping", 401, R"({"success":false,"message":"Server not registered"})");
    // Five failures use up all the attempts of one connect(). onTimeout() then returns false,
    // which tells the main loop to end.
    standIn.script("servers/register", 500, "", 5);
    EXPECT_TRUE(idle.handler->onTimeout(60.0f));
    ASSERT_TRUE(waitForLog(before, "ZELK Error on Ping:", 2));
    bool running = true;
    for (int i = 0; i < 500 && running; ++i) {
        running = idle.handler->onTimeout(0.01f);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(countOf(WebTestSupport::logText().substr(before), "Can't connect to ZELK after 5 attemps, exit"), 1u);
}

TEST_F(Registration, StopRequestEndsARegistrationBetweenRacesWithinASecond)
{
    RegisteredServer idle(standIn, "stopping");
    ASSERT_TRUE(idle.handler->start(0));
    standIn.script("servers/ping", 401, R"({"success":false,"message":"Server not registered"})");
    standIn.scriptMode("servers/register", "noanswer", 0.0, 5);
    EXPECT_TRUE(idle.handler->onTimeout(60.0f));
    ASSERT_TRUE(waitForLog(logStart, "ZELK Error on Ping:", 1));

    // The pass that registers again blocks on the silent service until the
    // stop request comes.
    std::thread stopper([&] {
        // Runs on a second thread because the main one is stuck inside onTimeout(). Waiting for
        // the second attempt in the log makes sure that the stop request hits a registration
        // already under way.
        if (waitForLog(logStart, "Trying to register on ZELK", 2))
            NetworkHandler::requestStop();
    });
    bool running = true;
    for (int i = 0; i < 500 && running; ++i) {
        running = idle.handler->onTimeout(0.01f);
        std::this_thread::sleep_for(10ms);
    }
    stopper.join();
    // The stop request is static and would outlast this test, ending the loops of later ones. It
    // is cleared after the join, since a stopper still running could set it again.
    NetworkHandler::clearStopRequest();
    // The loop ends: no second attempt, no verdict of failure (the silent
    // attempt alone would have lasted 15 s, and all five 75 s).
    EXPECT_FALSE(running);
    EXPECT_EQ(countOf(newLog(), "Trying to register on ZELK"), 2u);
    EXPECT_EQ(countOf(newLog(), "Can't connect to ZELK"), 0u);
}

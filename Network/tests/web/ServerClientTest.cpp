#include <gtest/gtest.h>

#include <memory>

#include <rapidjson/document.h>

#include "Curl/CurlZELKClient.h"
#include "Curl/CurlZELKServer.h"
#include "StandIn.h"
#include "WebTestSupport.h"

using namespace Network;
using namespace Network::Curl;
using WebTestSupport::Recorder;

namespace
{
class ServerClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.reset(createZELKServerClient(standIn.endpoint()));
        server->attach(&recorder);
    }
    void TearDown() override
    {
        // The client has to let go of the recorder while both still exist.
        server->detach(&recorder);
        server.reset();
    }
    // Moves the caller's counter on by one and returns that call: with n at 0 it becomes 1,
    // waitFor(1) is awaited and at(0) returned. A request without its wait would shift all later
    // results by one. Each recorder needs a counter of its own, hence the reference.
    WebTestSupport::Call wait(Recorder& r, size_t& n)
    {
        ++n;
        EXPECT_TRUE(r.waitFor(n));
        return r.at(n - 1);
    }
    WebTestSupport::Call wait() { return wait(recorder, expected); }
    // Takes the newest entry of the log, so call it after wait(), when the request is known to
    // have arrived.
    std::string lastBody()
    {
        rapidjson::Document requests;
        requests.Parse(standIn.requests().c_str());
        return requests[requests.Size() - 1]["body"].GetString();
    }

    StandIn standIn;
    Recorder recorder;
    std::unique_ptr<IZELKServer> server;
    size_t expected = 0;
};
}  // namespace

TEST_F(ServerClient, RegisterBodiesAndToken)
{
    server->registerServer("Test Server", "Welcome", 7896, 0, 10, false, "");
    WebTestSupport::Call call = wait();
    EXPECT_TRUE(call.ok) << call.error;
    // The body is compared as text, so field order counts too. An empty address leaves the field
    // out; the second registration shows its place between description and port.
    EXPECT_EQ(lastBody(),
              R"({"name":"Test Server","description":"Welcome","port":7896,"players_current":0,"players_max":10,"secure":false})");
    std::string first = server->serverToken();
    EXPECT_EQ(first.size(), 32u);

    server->registerServer("S", "M", 8000, 3, 4, true, "game.example");
    ASSERT_TRUE(wait().ok);
    EXPECT_EQ(lastBody(),
              R"({"name":"S","description":"M","address":"game.example","port":8000,"players_current":3,"players_max":4,"secure":true})");
    // Registering again replaces the token, so the earlier one must not be kept.
    EXPECT_NE(server->serverToken(), first);
}

TEST_F(ServerClient, RegisterReplyWithoutTokenEmptiesIt)
{
    // A normal registration comes first so that there is a token to lose; otherwise the final
    // check would pass without proving anything.
    server->registerServer("S", "M", 1, 0, 2, false, "");
    ASSERT_TRUE(wait().ok);
    // The reply claims success but has no token, which the client must treat as malformed.
    standIn.script("servers/register", 200, R"({"success":true})");
    server->registerServer("S", "M", 1, 0, 2, false, "");
    WebTestSupport::Call call = wait();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Malformatted response, please retry later");
    EXPECT_EQ(server->serverToken(), "");
}

TEST_F(ServerClient, PingUnregisterAndHeaders)
{
    server->ping(2);  // not registered: the header goes out empty and is refused
    WebTestSupport::Call call = wait();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Server not registered (Unauthorized)");

    server->registerServer("S", "M", 1, 0, 2, false, "");
    ASSERT_TRUE(wait().ok);
    server->ping(2);
    call = wait();
    EXPECT_EQ(call.what, "serverping");
    EXPECT_TRUE(call.ok) << call.error;
    EXPECT_EQ(lastBody(), R"({"players_current":2})");

    server->unregisterServer();
    call = wait();
    EXPECT_EQ(call.what, "unregister");
    EXPECT_TRUE(call.ok);
    EXPECT_EQ(server->serverToken(), "");
    // Both sides are checked: the client has forgotten its token and the service no longer lists
    // the server.
    EXPECT_EQ(standIn.servers(), "[]");
}

// A join token is good once, for its login and its server only.
TEST_F(ServerClient, CheckTokenAgainstJoinTokens)
{
    standIn.addAccount("bob", "pw");
    server->registerServer("S", "M", 1, 0, 2, true, "");
    ASSERT_TRUE(wait().ok);
    std::unique_ptr<IZELKServer> other(createZELKServerClient(standIn.endpoint()));
    Recorder otherRecorder;
    size_t otherCount = 0;
    other->attach(&otherRecorder);
    other->registerServer("O", "M", 2, 0, 2, true, "");
    ASSERT_TRUE(wait(otherRecorder, otherCount).ok);

    std::unique_ptr<IZELKClient> player(createZELKClient(standIn.endpoint()));
    Recorder playerRecorder;
    size_t playerCount = 0;
    player->attach(&playerRecorder);
    player->login("bob", "pw");
    ASSERT_TRUE(wait(playerRecorder, playerCount).ok);
    // Fetches a fresh token for bob on server "1", which is the fixture's server because it
    // registered before the other one. Each case takes a new token, so a refusal can't come from
    // an earlier use.
    auto joinToken = [&]() {
        player->generateToken("1");
        WebTestSupport::Call c = wait(playerRecorder, playerCount);
        EXPECT_TRUE(c.ok) << c.error;
        return c.text;
    };

    std::string token = joinToken();
    server->checkToken("alice", token);  // another login
    WebTestSupport::Call call = wait();
    EXPECT_EQ(call.what, "check");
    EXPECT_EQ(call.text, "alice");
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Invalid token (Forbidden)");

    token = joinToken();
    other->checkToken("bob", token);  // another server
    EXPECT_FALSE(wait(otherRecorder, otherCount).ok);

    token = joinToken();
    server->checkToken("bob", token);
    call = wait();
    EXPECT_TRUE(call.ok) << call.error;
    EXPECT_EQ(call.text, "bob");
    server->checkToken("bob", token);  // once only
    EXPECT_FALSE(wait().ok);

    player->detach(&playerRecorder);
    other->detach(&otherRecorder);
}

// Debug dumps on: no password, login token, join token or server token ever
// reaches the log, while the dumps themselves are there.
TEST_F(ServerClient, NoCredentialInTheDebugLog)
{
    const std::string password = "pa55-Wörd-unique-9731";
    standIn.addAccount("carol", password);
    server->registerServer("S", "M", 1, 0, 2, true, "");
    ASSERT_TRUE(wait().ok);

    std::unique_ptr<IZELKClient> player(createZELKClient(standIn.endpoint()));
    Recorder playerRecorder;
    size_t playerCount = 0;
    player->attach(&playerRecorder);
    player->login("carol", password);
    ASSERT_TRUE(wait(playerRecorder, playerCount).ok);
    // The two pings and the token check are here so that every kind of credential is really sent
    // while dumps are on; otherwise its absence from the log would mean little.
    player->ping();
    ASSERT_TRUE(wait(playerRecorder, playerCount).ok);
    player->generateToken("1");
    WebTestSupport::Call token = wait(playerRecorder, playerCount);
    ASSERT_TRUE(token.ok);
    server->checkToken("carol", token.text);
    ASSERT_TRUE(wait().ok);
    server->ping(1);
    ASSERT_TRUE(wait().ok);
    // A malformed reply that carries a token is not dumped either.
    standIn.script("users/login", 200, R"({"success":true,"token":"leaky-token-4411")");
    // The scripted reply lacks its closing brace, so it can't be parsed although the token stands
    // readable in the raw text.
    player->login("carol", password);
    ASSERT_FALSE(wait(playerRecorder, playerCount).ok);

    std::string log = WebTestSupport::logText();
    EXPECT_NE(log.find("[DEBUG][ZELK] Request: POST http://127.0.0.1:"), std::string::npos);
    EXPECT_NE(log.find("[DEBUG][ZELK] Response: 200"), std::string::npos);
    EXPECT_NE(log.find("X-Korvane-Auth: ***"), std::string::npos);
    EXPECT_NE(log.find("X-Korvane-ServerAuth: ***"), std::string::npos);
    for (const std::string& secret :
         {password, player->token(), token.text, server->serverToken(), std::string("leaky-token-4411")}) {
        // An empty string is found in any text, so the search below would fail for the wrong
        // reason. The player must also still hold the token of its first login after the failed
        // second one.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.find(secret), std::string::npos) << "credential in the log: " << secret;
    }
    player->detach(&playerRecorder);
}

#include <gtest/gtest.h>

#include <memory>

#include "Curl/CurlZELKClient.h"
#include "Curl/CurlZELKServer.h"
#include "StandIn.h"
#include "WebTestSupport.h"

using namespace Network;
using namespace Network::Curl;
using WebTestSupport::Recorder;

namespace
{
// The error expected when a reply has status 200 but its JSON lacks a needed field or holds one of
// the wrong type.
const char* const Retry = "Malformatted response, please retry later";

class Client : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standIn.addAccount("bob", "secret-pw");
        client.reset(createZELKClient("http", "127.0.0.1", standIn.port()));
        client->attach(&recorder);
    }
    void TearDown() override
    {
        // The client goes only after the recorder is detached, and the recorder, a member of the
        // fixture, outlives both steps.
        client->detach(&recorder);
        client.reset();
    }
    // Call this exactly once per request on the shared recorder: results are picked by position,
    // so the third call waits for three results and returns index 2. A request left without its
    // wait() would shift the later ones.
    WebTestSupport::Call wait()
    {
        ++expected;
        EXPECT_TRUE(recorder.waitFor(expected));
        return recorder.at(expected - 1);
    }
    WebTestSupport::Call login(const std::string& password = "secret-pw")
    {
        client->login("bob", password);
        return wait();
    }
    // A registered game server of the stand-in; returns its id.
    std::string registerServer(const std::string& name, bool secure)
    {
        std::unique_ptr<IZELKServer> server(createZELKServerClient(standIn.endpoint()));
        Recorder r;
        server->attach(&r);
        server->registerServer(name, "motd", 7896, 1, 8, secure, "");
        EXPECT_TRUE(r.waitFor(1));
        server->detach(&r);
        ++servers;
        return std::to_string(servers);
    }

    StandIn standIn;
    Recorder recorder;
    std::unique_ptr<IZELKClient> client;
    size_t expected = 0;
    int servers = 0;
};
}  // namespace

TEST_F(Client, LoginStoresNameAtOnceAndTokenOnSuccess)
{
    client->login("bob", "secret-pw");
    EXPECT_EQ(client->loginName(), "bob");
    WebTestSupport::Call call = wait();
    EXPECT_EQ(call.what, "login");
    EXPECT_TRUE(call.ok);
    EXPECT_EQ(client->token().size(), 32u);

    standIn.clearRequests();
    // The comma operator sends the ping first and then yields the result of wait().
    call = (client->ping(), wait());
    EXPECT_TRUE(call.ok) << call.error;
}

TEST_F(Client, RefusedLoginKeepsTheEarlierToken)
{
    ASSERT_TRUE(login().ok);
    std::string token = client->token();
    WebTestSupport::Call call = login("wrong");
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Invalid login or password (Unauthorized)");
    EXPECT_EQ(client->token(), token);
    // A refusal is still an answer from the service, so it must not be reported as a connection
    // problem.
    EXPECT_FALSE(client->hasConnectionProblem());
}

// Unlike a refused login, a reply that claims success but has no usable token clears the one
// already held: once with the field missing, once with a number in place of the string.
TEST_F(Client, LoginReplyWithoutTokenDropsTheToken)
{
    ASSERT_TRUE(login().ok);
    for (const char* body : {R"({"success":true})", R"({"success":true,"token":5})"}) {
        standIn.script("users/login", 200, body);
        WebTestSupport::Call call = login();
        EXPECT_FALSE(call.ok) << body;
        EXPECT_EQ(call.error, Retry);
        EXPECT_EQ(client->token(), "");
    }
}

TEST_F(Client, TwoLoginsInFlightBothReport)
{
    standIn.scriptMode("users/login", "reply", 1.0);  // the first answers late
    client->login("bob", "secret-pw");
    client->login("bob", "secret-pw");
    // Both results are collected before either is checked, because the delayed first login may
    // well report after the second.
    wait();
    wait();
    EXPECT_TRUE(recorder.at(0).ok);
    EXPECT_TRUE(recorder.at(1).ok);
    EXPECT_EQ(client->token().size(), 32u);
}

TEST_F(Client, LogoutDropsTheToken)
{
    ASSERT_TRUE(login().ok);
    client->logout();
    EXPECT_TRUE(wait().ok);
    EXPECT_EQ(client->token(), "");
    // A ping without a token must still report a result, here a failure, or wait() would time out.
    client->ping();
    WebTestSupport::Call call = wait();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.error, "Not logged in (Unauthorized)");
}

TEST_F(Client, Subscribe)
{
    client->subscribe("bob@example.org");
    WebTestSupport::Call call = wait();
    EXPECT_EQ(call.what, "subscribe");
    EXPECT_TRUE(call.ok);
}

TEST_F(Client, ServerListInTheOrderOfTheReply)
{
    registerServer("A", false);
    registerServer("B", true);
    registerServer("C", false);
    client->requestServerList();
    ASSERT_TRUE(wait().ok);
    std::vector<ServerListEntry> list = client->serverList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "A");
    EXPECT_EQ(list[1].name, "B");
    EXPECT_EQ(list[2].name, "C");
    EXPECT_EQ(list[1].id, "2");
    EXPECT_EQ(list[1].description, "motd");
    EXPECT_EQ(list[1].address, "127.0.0.1");
    EXPECT_EQ(list[1].port, 7896);
    EXPECT_EQ(list[1].playersCurrent, 1);
    EXPECT_EQ(list[1].playersMax, 8);
    EXPECT_TRUE(list[1].secure);
    EXPECT_FALSE(list[0].secure);
}

// Feeds the list parser one reply per row. A single bad entry rejects the whole reply, even
// between two good ones. Ids must be whole numbers: a string, 12.5, 1e3 and 4294967296, one more
// than 32 unsigned bits hold, all fail. A port of -3 passes.
TEST_F(Client, ServerListReplies)
{
    const std::string a =
        R"({"id":12,"name":"A","description":"d","address":"h","port":1,"players_current":0,"players_max":4,"secure":false})";
    const std::string badPort =
        R"({"id":13,"name":"B","description":"d","address":"h","port":"1","players_current":0,"players_max":4,"secure":false})";
    // The value is pasted into the JSON as it stands, so the caller decides its type: "\"12\""
    // becomes a string and "12.5" a number. Fields not named keep valid defaults.
    auto with = [](const std::string& field, const std::string& value) {
        return R"({"id":)" + (field == "id" ? value : std::string("1")) +
               R"(,"name":"n","description":"d","address":"h","port":)" + (field == "port" ? value : "1") +
               R"(,"players_current":0,"players_max":4,"secure":)" + (field == "secure" ? value : "true") + "}";
    };
    struct Case
    {
        std::string body;
        bool ok;
        size_t size;
    } cases[] = {
        {R"({"success":true,"servers":[)" + a + "]}", true, 1},
        {R"({"success":true,"servers":[]})", true, 0},
        {R"({"success":true,"servers":[)" + a + "," + badPort + "," + a + "]}", false, 0},
        {R"({"success":true})", false, 0},
        {R"({"success":true,"servers":{}})", false, 0},
        {R"({"success":true,"servers":[)" + with("id", "\"12\"") + "]}", false, 0},
        {R"({"success":true,"servers":[)" + with("id", "12.5") + "]}", false, 0},
        {R"({"success":true,"servers":[)" + with("id", "1e3") + "]}", false, 0},
        {R"({"success":true,"servers":[)" + with("id", "4294967296") + "]}", false, 0},
        {R"({"success":true,"servers":[)" + with("secure", "1") + "]}", false, 0},
        {R"({"success":true,"servers":[)" + with("port", "-3") + "]}", true, 1},
        {R"({"success":true,"servers":[7]})", false, 0},
    };
    for (const Case& c : cases) {
        // Put a list in place first, to see what the reply leaves behind.
        standIn.script("servers/list", 200, R"({"success":true,"servers":[)" + a + "," + a + "]}");
        client->requestServerList();
        ASSERT_TRUE(wait().ok);
        ASSERT_EQ(client->serverList().size(), 2u);

        standIn.script("servers/list", 200, c.body);
        client->requestServerList();
        WebTestSupport::Call call = wait();
        EXPECT_EQ(call.ok, c.ok) << c.body;
        if (!c.ok) {
            EXPECT_EQ(call.error, Retry) << c.body;
        }
        // Two entries were in place before, so a size of 0 shows that a malformed reply empties
        // the list, and a size of 1 that a good reply replaces it instead of adding to it.
        EXPECT_EQ(client->serverList().size(), c.size) << c.body;
    }
    standIn.script("servers/list", 200, R"({"success":true,"servers":[)" + a + "]}");
    client->requestServerList();
    ASSERT_TRUE(wait().ok);
    EXPECT_EQ(client->serverList().at(0).id, "12");

    // A failed check keeps the earlier list.
    standIn.script("servers/list", 500, "");
    // An error status with an empty body has no message to show, so the status text alone is the
    // error.
    client->requestServerList();
    EXPECT_EQ(wait().error, "Internal Server Error");
    EXPECT_EQ(client->serverList().size(), 1u);
}

TEST_F(Client, JoinToken)
{
    std::string id = registerServer("S", true);
    client->generateToken(id);
    WebTestSupport::Call call = wait();
    EXPECT_FALSE(call.ok);  // not logged in
    EXPECT_EQ(call.text, "");
    EXPECT_EQ(call.error, "Not logged in (Unauthorized)");

    ASSERT_TRUE(login().ok);
    client->generateToken(id);
    call = wait();
    EXPECT_EQ(call.what, "token");
    EXPECT_TRUE(call.ok) << call.error;
    EXPECT_EQ(call.text.size(), 32u);
    // The join token handed out for a server must not be the login token itself.
    EXPECT_NE(call.text, client->token());

    standIn.script("users/generatetoken", 200, R"({"success":true,"token":["x"]})");
    client->generateToken(id);
    call = wait();
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.text, "");
    EXPECT_EQ(call.error, Retry);

    client->generateToken("999");
    EXPECT_EQ(wait().error, "Unknown server (Not Found)");
}

// Callbacks may read the accessors and see the new values.
TEST_F(Client, ObserversSeeStoredValues)
{
    // The token is copied before the base class records the call. The other way round, waitFor()
    // could return while seen is still being written.
    struct Reader : Recorder
    {
        std::string seen;
        void onLogin(IZELKClient* c, bool ok) override
        {
            seen = c->token();
            Recorder::onLogin(c, ok);
        }
    } reader;
    client->detach(&recorder);
    client->attach(&reader);
    client->login("bob", "secret-pw");
    ASSERT_TRUE(reader.waitFor(1));
    EXPECT_EQ(reader.seen, client->token());
    EXPECT_FALSE(reader.seen.empty());
    // The reader is a local and must be detached before it goes out of scope; the fixture's
    // recorder is put back because TearDown() detaches it.
    client->detach(&reader);
    client->attach(&recorder);
}

// The real server program registering with the stand-in and checking join tokens.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>

#include <rapidjson/document.h>

#include "AttackClient.h"
#include "Bot.h"
#include "Curl/CurlZELKClient.h"
#include "ServerProcess.h"
#include "StandIn.h"
#include "WebTestSupport.h"
#include "CountOf.h"

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;
using WebTestSupport::Recorder;

namespace
{
// Builds the [ZELK] block of the server's config from an endpoint. The CAFile key appears only
// when the endpoint has one, so a plain http endpoint leaves it out. The text opens a section of
// its own, so callers append it after their [Server] keys; a key added behind it would fall under
// [ZELK].
std::string zelkSection(const Network::Curl::ZELKEndpoint& endpoint)
{
    std::string text = "[ZELK]\nScheme=" + endpoint.scheme + "\nHost=" + endpoint.host +
                       "\nPort=" + std::to_string(endpoint.port) + "\n";
    if (!endpoint.caFile.empty())
        text += "CAFile=" + endpoint.caFile + "\n";
    return text;
}

// A token of std::nullopt means the bot sends none at all, which the server answers differently
// from a wrong one. The connect check is an EXPECT because ASSERT needs a function returning void;
// after a failed connect the bot is still returned and the caller's next waitFor has to catch it.
std::unique_ptr<Bot> connectBot(const std::string& login, std::optional<std::string> token, uint16_t port)
{
    BotOptions options;
    options.login = login;
    options.token = std::move(token);
    options.driving = BotOptions::Driving::None;
    options.autoReady = false;
    auto bot = std::make_unique<Bot>(options);
    EXPECT_TRUE(bot->connect("127.0.0.1", port));
    return bot;
}
}  // namespace

TEST(SecureServer, AdmitsOnlyPlayersWithAValidJoinToken)
{
    StandIn standIn(StandIn::Tls::TestCA);
    standIn.addAccount("bob", "bob-password");
    ServerProcess server;
    server.writeConfig("[Game]\nMinPlayerCount=4\n[Server]\nRequireAuthentification=true\nRegisterOnZelk=true\n"
                       "Name=Secure One\n" +
                       zelkSection(standIn.endpoint()));
    ASSERT_TRUE(server.startOnFreePort()) << server.output();
    // Registration has to be finished before the player asks for the list, or the check for
    // exactly one entry would race with it.
    ASSERT_TRUE(server.waitForOutput("Successfully connected to ZELK", 20s)) << server.output();
    const uint16_t port = static_cast<uint16_t>(*server.runningPort());

    // The player's side: log in, find the server in the list, get a join token.
    std::unique_ptr<Network::IZELKClient> account(Network::Curl::createZELKClient(standIn.endpoint()));
    Recorder recorder;
    account->attach(&recorder);
    account->login("bob", "bob-password");
    // The recorder counts calls from its start and never restarts here: waitFor takes the total,
    // at() the index. Login is call 1 at index 0, the list is index 1, the first token index 2.
    ASSERT_TRUE(recorder.waitFor(1));
    ASSERT_TRUE(recorder.at(0).ok) << recorder.at(0).error;
    account->requestServerList();
    ASSERT_TRUE(recorder.waitFor(2));
    ASSERT_TRUE(recorder.at(1).ok) << recorder.at(1).error;
    std::vector<Network::ServerListEntry> list = account->serverList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Secure One");
    EXPECT_EQ(list[0].port, port);
    EXPECT_TRUE(list[0].secure);
    // The config sets no player maximum, so 8 is what the server reports by itself.
    EXPECT_EQ(list[0].playersMax, 8);
    account->generateToken(list[0].id);
    ASSERT_TRUE(recorder.waitFor(3));
    ASSERT_TRUE(recorder.at(2).ok) << recorder.at(2).error;
    const std::string joinToken = recorder.at(2).text;
    account->detach(&recorder);

    auto noToken = connectBot("nobody", std::nullopt, port);
    auto error = noToken->waitFor(BotEvent::AuthError, 10s);
    ASSERT_TRUE(error);
    // The code tells the two refusals apart: 2 when no token was sent, 3 when one was sent and
    // turned down.
    EXPECT_EQ(error->a, 2);

    auto wrongToken = connectBot("mallory", std::string("not-a-join-token"), port);
    error = wrongToken->waitFor(BotEvent::AuthError, 10s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->a, 3);

    // bob's token, presented under another login, is refused (and spent).
    auto stolen = connectBot("eve", joinToken, port);
    error = stolen->waitFor(BotEvent::AuthError, 10s);
    ASSERT_TRUE(error);
    // A genuine token under the wrong login gives the same code as a made-up one, so the client
    // can't tell from it that the token exists.
    EXPECT_EQ(error->a, 3);

    // The attempt as eve used up the first token, so bob needs a second. The same recorder is
    // attached again and goes on counting, which makes this call number 4 at index 3.
    account->attach(&recorder);
    account->generateToken(list[0].id);
    ASSERT_TRUE(recorder.waitFor(4));
    account->detach(&recorder);
    auto bob = connectBot("bob", recorder.at(3).text, port);
    EXPECT_TRUE(bob->waitFor(BotEvent::AuthSuccess, 10s)) << server.output();

    // A player who leaves while the service is still checking its token:
    // the check is dropped with the connection and the login is free again.
    standIn.addAccount("carol", "carol-password");
    std::unique_ptr<Network::IZELKClient> carolAccount(Network::Curl::createZELKClient(standIn.endpoint()));
    Recorder carolRecorder;
    carolAccount->attach(&carolRecorder);
    carolAccount->login("carol", "carol-password");
    ASSERT_TRUE(carolRecorder.waitFor(1));
    carolAccount->generateToken(list[0].id);
    // Two tokens are fetched up front because each is good for one check: index 1 goes to the bot
    // that leaves, index 2 to the one that takes over the login.
    carolAccount->generateToken(list[0].id);
    ASSERT_TRUE(carolRecorder.waitFor(3));
    carolAccount->detach(&carolRecorder);
    // The mode applies to one request by default, so only the leaver's check is held back for 1.5
    // s; the second carol's check gets no added delay.
    standIn.scriptMode("servers/checktoken", "reply", 1.5);
    // Earlier checks, such as mallory's and bob's, are in the request log under the same path.
    // Without clearing it the loop below would match at once and the bot would leave before its
    // own check was sent.
    standIn.clearRequests();
    auto leaver = connectBot("carol", carolRecorder.at(1).text, port);
    ASSERT_TRUE(leaver->waitFor(BotEvent::ServerInformations, 10s));
    // Leave once the service is asked (it answers 1.5 s later).
    bool asked = false;
    // Polls up to 200 times at 50 ms, so about 10 s at most.
    for (int i = 0; i < 200 && !asked; ++i) {
        asked = standIn.requests().find("servers/checktoken") != std::string::npos;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(asked);
    leaver->disconnect();
    // This wait also fixes the order: the server has dealt with the disconnect before the next
    // carol connects, so her login can't collide with the old connection.
    EXPECT_TRUE(server.waitForOutput("Authentication of carol dropped", 10s)) << server.output();
    // The login is free at once: the next carol is not told it is taken, and
    // is admitted once the service has answered both checks.
    auto carol = connectBot("carol", carolRecorder.at(2).text, port);
    ASSERT_TRUE(carol->waitFor(BotEvent::AuthSuccess, 10s)) << server.output();
    EXPECT_EQ(carol->count(BotEvent::AuthError), 0u);
    // The late answer to the dropped check must not reach the bot that left.
    EXPECT_EQ(leaver->count(BotEvent::AuthSuccess), 0u);

    std::string output = server.output();
    EXPECT_NE(output.find("ZELK Error on CheckToken(mallory): Invalid token (Forbidden)"), std::string::npos);
    EXPECT_NE(output.find("Player bob"), std::string::npos);
    // This token went through the server in eve's attempt, so its absence shows that the server
    // doesn't write join tokens to its output.
    EXPECT_EQ(output.find(joinToken), std::string::npos);
    EXPECT_EQ(server.stop(), 0);
}

TEST(SecureServer, FailedFirstRegistrationEndsWithExitCodeOne)
{
    StandIn standIn;
    Network::Curl::ZELKEndpoint endpoint = standIn.endpoint();
    endpoint.port = StandIn::closedPort();
    ServerProcess server;
    server.writeConfig("[Server]\nRegisterOnZelk=true\n" + zelkSection(endpoint));
    server.start({"0"});
    std::optional<int> code = server.waitForExit(30s);
    ASSERT_TRUE(code) << server.output();
    EXPECT_EQ(*code, 1);
    std::string output = server.output();
    // Each attempt must log one start and one failure, hence 5 and 5, and the closing message
    // comes once after the last.
    EXPECT_EQ(countOf(output, "Trying to register on ZELK"), 5u);
    EXPECT_EQ(countOf(output, "ZELK Error on Register: Connection failed"), 5u);
    EXPECT_EQ(countOf(output, "Can't connect to ZELK after 5 attemps, exit"), 1u);
}

TEST(SecureServer, StopSignalDuringTheRegistrationEndsCleanlyWithinASecond)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        StandIn standIn;
        // Five unanswered requests cover all the attempts the server makes before it gives up, so
        // a retry would hang as well and not slip through to a success.
        standIn.scriptMode("servers/register", "noanswer", 0.0, 5);
        ServerProcess server;
        server.writeConfig("[Server]\nRegisterOnZelk=true\n" + zelkSection(standIn.endpoint()));
        server.start({"0"});
        ASSERT_TRUE(server.waitForOutput("Trying to register on ZELK", 10s)) << server.output();
        const auto before = std::chrono::steady_clock::now();
        std::optional<int> code = server.stop(5s, signal);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        ASSERT_TRUE(code) << server.output();
        EXPECT_EQ(*code, 0) << server.output();
        // stop() allows 5 s, so a slow shutdown could still return exit code 0; this tighter limit
        // is what proves that the signal interrupts the pending request.
        EXPECT_LT(seconds, 1.5);
        EXPECT_NE(server.output().find("Server stopped"), std::string::npos) << server.output();
        // A count of 2 would mean that the server began another attempt after the signal.
        EXPECT_EQ(countOf(server.output(), "Trying to register on ZELK"), 1u);
    }
}

TEST(SecureServer, FloodOfAuthenticationRequestsStartsOneTokenCheck)
{
    StandIn standIn;
    standIn.addAccount("bob", "bob-password");
    ServerProcess server;
    server.writeConfig("[Game]\nMinPlayerCount=4\n[Server]\nRequireAuthentification=true\nRegisterOnZelk=true\n" +
                       zelkSection(standIn.endpoint()));
    ASSERT_TRUE(server.startOnFreePort()) << server.output();
    ASSERT_TRUE(server.waitForOutput("Successfully connected to ZELK", 20s)) << server.output();
    const uint16_t port = static_cast<uint16_t>(*server.runningPort());

    // One connection, 3,000 requests with distinct logins, while the service
    // takes its time over the first check.
    standIn.scriptMode("servers/checktoken", "reply", 1.0);
    standIn.clearRequests();
    AttackClient attacker;
    ASSERT_TRUE(attacker.connect(port));
    // The logins differ, flood0 to flood2999, so a check for repeated logins would not stop them;
    // the limit has to work per connection.
    for (int i = 0; i < 3000; ++i)
        attacker.authenticate(0, "flood" + std::to_string(i), std::string("forged"));

    // An honest player with a join token is still admitted within seconds.
    std::unique_ptr<Network::IZELKClient> account(Network::Curl::createZELKClient(standIn.endpoint()));
    Recorder recorder;
    account->attach(&recorder);
    account->login("bob", "bob-password");
    ASSERT_TRUE(recorder.waitFor(1));
    account->requestServerList();
    ASSERT_TRUE(recorder.waitFor(2));
    ASSERT_EQ(account->serverList().size(), 1u);
    account->generateToken(account->serverList()[0].id);
    ASSERT_TRUE(recorder.waitFor(3));
    account->detach(&recorder);
    auto bob = connectBot("bob", recorder.at(2).text, port);
    EXPECT_TRUE(bob->waitFor(BotEvent::AuthSuccess, 10s)) << server.output();

    // The attacker's connection caused one check; the log stays short.
    ASSERT_TRUE(AttackClient::waitUntil([&] { return !attacker.authErrors().empty(); }, 10s));
    // All 3,000 requests together yield a single error, not one for each.
    EXPECT_EQ(attacker.authErrors(), std::vector<int>{3});
    rapidjson::Document requests;
    requests.Parse(standIn.requests().c_str());
    size_t checks = 0;
    for (auto& r : requests.GetArray())
        checks += std::string(r["path"].GetString()) == "/dev/api/v1/servers/checktoken" ? 1 : 0;
    EXPECT_EQ(checks, 2u); // the attacker's first and bob's
    // One line per request would give thousands, so fewer than 80 shows that the flood isn't
    // logged request by request.
    EXPECT_LT(countOf(server.output(), "\n"), 80u);
    EXPECT_EQ(server.stop(), 0);
}

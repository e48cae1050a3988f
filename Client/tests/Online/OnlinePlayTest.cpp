// Online play as a player does it, keyboard only: the real `korvane` under
// Xvfb, the real `server` and the web account service's stand-in on
// loopback, bots as the other players.
#include <memory>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "Bot.h"
#include "ClientProcess.h"
#include "Curl/CurlZELKClient.h"
#include "KeyboardPlayer.h"
#include "ServerProcess.h"
#include "StandIn.h"
#include "WebTestSupport.h"

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

namespace
{
std::string zelkKeys(const Network::Curl::ZELKEndpoint& endpoint)
{
    return "Scheme=http\nHost=" + endpoint.host + "\nPort=" + std::to_string(endpoint.port) + "\n";
}

// A game server of the test's own on a free port; its port, or 0.
uint16_t startServer(ServerProcess& server, const std::string& config, bool registers = false)
{
    server.writeConfig(config);
    if (!server.startOnFreePort())
        return 0;
    if (registers && !server.waitForOutput("Successfully connected to ZELK", 20s))
        return 0;
    return static_cast<uint16_t>(*server.runningPort());
}

// A join token for the login, asked of the web service as the game asks it.
std::string joinToken(const Network::Curl::ZELKEndpoint& endpoint, const std::string& login,
                      const std::string& password, const std::string& serverId)
{
    std::unique_ptr<Network::IZELKClient> account(Network::Curl::createZELKClient(endpoint));
    WebTestSupport::Recorder recorder;
    account->attach(&recorder);
    account->login(login, password);
    if (!recorder.waitFor(1) || !recorder.at(0).ok)
        return "";
    account->generateToken(serverId);
    if (!recorder.waitFor(2) || !recorder.at(1).ok)
        return "";
    account->detach(&recorder);
    return recorder.at(1).text;
}

std::unique_ptr<Bot> startBot(const std::string& login, std::optional<std::string> token, uint16_t port)
{
    BotOptions options;
    options.login = login;
    options.token = std::move(token);
    auto bot = std::make_unique<Bot>(options);
    EXPECT_TRUE(bot->connect("127.0.0.1", port));
    return bot;
}

// From the main menu to the multiplayer menu, with the stand-in's answer.
void logIn(KeyboardPlayer& player, const std::string& name, const std::string& password)
{
    ASSERT_TRUE(player.press("Return"));  // "Online race": the login form, its name field focused
    ASSERT_TRUE(player.replace(name));
    ASSERT_TRUE(player.press("Tab"));
    ASSERT_TRUE(player.replace(password));
    ASSERT_TRUE(player.press("Return"));  // the form's default button
}

// From the multiplayer menu: the direct tab, host and port, and Enter presses "Connect".
void connectDirectly(KeyboardPlayer& player, const std::string& host, uint16_t port)
{
    ASSERT_TRUE(player.press("Tab Return Tab Tab"));
    ASSERT_TRUE(player.replace(host));
    ASSERT_TRUE(player.press("Tab"));
    ASSERT_TRUE(player.replace(std::to_string(port)));
    ASSERT_TRUE(player.press("Return"));
}

class OnlinePlay : public ::testing::Test
{
protected:
    // The game with its settings pointing at the stand-in, on its main menu.
    // With a second game on the display, `other` is the one already there.
    void startGame(ClientProcess& game, KeyboardPlayer& who, const KeyboardPlayer* other = nullptr,
                   const std::string& moreSettings = "")
    {
        const std::string folder = game.userFolder();
        mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/korvane.cfg") << "[ZELK]\n" << zelkKeys(web.endpoint()) << moreSettings;
        game.start();
        ASSERT_TRUE(who.waitForMenu(other)) << game.output();
    }
    void startGame() { startGame(client, player); }

    StandIn web;
    ClientProcess client;
    KeyboardPlayer player{client};
};
}  // namespace

TEST_F(OnlinePlay, LogInJoinTheListedSecureServerWithATokenAndMeetTheOtherPlayer)
{
    web.addAccount("alice", "secret");
    web.addAccount("bob", "bobs-secret");
    ServerProcess server;
    const uint16_t port = startServer(server,
                                      "[Game]\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n[Server]\n"
                                      "Name=Secure Loopback\nRegisterOnZelk=true\nRequireAuthentification=true\n"
                                      "[ZELK]\n" + zelkKeys(web.endpoint()),
                                      true);
    ASSERT_NE(port, 0) << server.output();
    startGame();

    logIn(player, "alice", "wrong");
    ASSERT_TRUE(player.waitForLog("Login failed: Invalid login or password (Unauthorized)")) << player.log();
    EXPECT_EQ(player.settings().find("Login=alice"), std::string::npos) << "nothing saved after a failure";
    // The alert: "Play offline", then "Ok" back to the form, with the name kept.
    ASSERT_TRUE(player.press("Tab Tab Return"));
    ASSERT_TRUE(player.press("Tab"));
    ASSERT_TRUE(player.replace("secret"));
    ASSERT_TRUE(player.press("Return"));
    ASSERT_TRUE(client.waitForFileText(client.userFolder() + "/korvane.cfg", "Login=alice\n", 15s)) << player.log();

    // The multiplayer menu lists the registered server; the list is the
    // third stop of the focus, Right selects its first row, Enter joins.
    ASSERT_TRUE(player.waitForLog("Server list: 1 server")) << player.log();
    ASSERT_TRUE(player.press("Tab Tab Right Return"));
    ASSERT_TRUE(player.waitForLog("[Lobby] Waiting for others players...")) << player.log() << server.output();
    EXPECT_NE(server.output().find("Player alice (#"), std::string::npos);
    EXPECT_NE(web.requests().find("users/generatetoken"), std::string::npos);

    // A second player joins: the lobby lists it, and the server starts the race.
    const std::string token = joinToken(web.endpoint(), "bob", "bobs-secret", "1");
    ASSERT_FALSE(token.empty());
    auto bob = startBot("bob", token, port);
    ASSERT_TRUE(player.waitForLog("[Lobby] bob joined")) << player.log();
    auto started = bob->waitFor(BotEvent::GameStarted, 20s);
    ASSERT_TRUE(started) << server.output();
    ASSERT_TRUE(player.waitForLog("[Lobby] The race starts on seed " + std::to_string(static_cast<int>(started->a))))
        << player.log();

    // The passwords and every token the service handed out (32 hex digits
    // each) stay out of the game's log and settings.
    std::set<std::string> secrets{"secret", "wrong"};
    const std::string requests = web.requests();
    const std::regex hexToken("[0-9a-f]{32}");
    for (auto it = std::sregex_iterator(requests.begin(), requests.end(), hexToken); it != std::sregex_iterator(); ++it)
        secrets.insert(it->str());
    EXPECT_GE(secrets.size(), 5u) << "alice's login and join tokens, the server's token: " << requests;
    for (const std::string& secret : secrets)
    {
        EXPECT_EQ(player.log().find(secret), std::string::npos) << secret;
        EXPECT_EQ(player.settings().find(secret), std::string::npos) << secret;
    }
}

TEST_F(OnlinePlay, DirectConnectionRemembersHostAndPortAndAServerThatIsNotThereFailsInTime)
{
    web.addAccount("alice", "secret");
    ServerProcess server;
    const uint16_t port = startServer(server, "[Game]\nMinPlayerCount=3\n[Server]\nName=Open Loopback\n");
    ASSERT_NE(port, 0) << server.output();
    startGame();
    logIn(player, "alice", "secret");
    ASSERT_TRUE(player.waitForLog("Server list: 0 servers")) << player.log();

    connectDirectly(player, "127.0.0.1", port);
    ASSERT_TRUE(player.waitForLog("[Lobby] Waiting for others players...")) << player.log() << server.output();
    EXPECT_NE(player.settings().find("LastDCServerIP=127.0.0.1\nLastDCServerPort=" + std::to_string(port) + "\n"),
              std::string::npos)
        << player.settings();
    ASSERT_TRUE(player.press("Escape"));
    ASSERT_TRUE(server.waitForOutput("left.", 10s)) << "leaving closes the connection";

    const uint16_t nobody = static_cast<uint16_t>(freeUdpPort());
    const auto asked = std::chrono::steady_clock::now();
    connectDirectly(player, "127.0.0.1", nobody);
    // The connection attempt's deadline is 12 x 500 ms.
    ASSERT_TRUE(player.waitForLog("[Lobby] Cannot connect to host", 15s)) << player.log();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 12s);
    // Escape leaves the lobby, the multiplayer menu and the main menu: the game ends.
    ASSERT_TRUE(player.press("Escape"));
    ASSERT_TRUE(player.press("Escape"));
    ASSERT_TRUE(player.press("Escape"));
    std::optional<int> code = client.waitForExit(20s);
    ASSERT_TRUE(code.has_value()) << player.log();
    EXPECT_EQ(*code, 0);
    EXPECT_NE(player.settings().find("LastDCServerPort=" + std::to_string(nobody) + "\n"), std::string::npos);
}

namespace
{
// The ids of a "Race over: 1. name (#id), 2. ..." line of a log, in order.
std::vector<std::string> rankingIn(const std::string& log)
{
    const size_t line = log.rfind("Race over: ");
    if (line == std::string::npos)
        return {};
    const std::string text = log.substr(line, log.find('\n', line) - line);
    std::vector<std::string> ids;
    const std::regex id("\\(#([0-9]+)\\)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}
}  // namespace

TEST_F(OnlinePlay, TwoGamesRaceEachOtherAndEndWithTheServersRanking)
{
    web.addAccount("alice", "secret");
    web.addAccount("bob", "secret");
    ServerProcess server;
    const uint16_t port = startServer(server, "[Game]\nMinPlayerCount=3\nSecondsBeforeGameStart=1\n");
    ASSERT_NE(port, 0) << server.output();

    // Two games on one display, each from its own per-user folder.
    ClientProcess secondClient;
    KeyboardPlayer second(secondClient);
    startGame();
    startGame(secondClient, second, &player);

    auto join = [&](KeyboardPlayer& who, const std::string& login) {
        logIn(who, login, "secret");
        ASSERT_TRUE(who.waitForLog("Server list: 0 servers")) << who.log();
        connectDirectly(who, "127.0.0.1", port);
        ASSERT_TRUE(who.waitForLog("[Lobby] Waiting for others players...")) << who.log();
    };
    join(player, "alice");
    join(second, "bob");
    // A pilot leads, so the race runs its whole course in a few seconds: it
    // leaves the two games' ships behind with the track, bob's first, who
    // does not move.
    auto pilot = startBot("pilot", std::nullopt, port);
    ASSERT_TRUE(pilot->waitFor(BotEvent::GameStarted, 20s)) << server.output();
    ASSERT_TRUE(player.waitForLog("Race started on seed", 30s)) << player.log();
    ASSERT_TRUE(second.waitForLog("Race started on seed", 30s)) << second.log();
    // Alice drives; the key is let go however the test ends, since the
    // display is the next test's too.
    struct Release
    {
        KeyboardPlayer& who;
        ~Release() { who.keyUp("Up"); }
    } release{player};
    ASSERT_TRUE(player.keyDown("Up"));

    ASSERT_TRUE(server.waitForOutput("Race over: ", 120s)) << server.output();
    const std::vector<std::string> ranking = rankingIn(server.output());
    ASSERT_EQ(ranking.size(), 3u) << server.output();
    // Each game follows the server onto its next seed and tells its own
    // account of the race that ended.
    const auto next = pilot->waitFor(BotEvent::GameStarted, 30s, 2);
    ASSERT_TRUE(next) << server.output();
    for (KeyboardPlayer* who : {&player, &second})
    {
        ASSERT_TRUE(who->waitForLog("Race restarts on seed " + std::to_string(static_cast<unsigned>(next->a)), 15s))
            << who->log();
        ASSERT_TRUE(who->waitForLog("Race over: ", 15s)) << who->log();
        EXPECT_EQ(rankingIn(who->log()), ranking) << who->log() << "\n" << server.output();
    }
}

// The lobby against the real server program on loopback, with the real
// connection and a fake web account client; bots are the other players.
#include <CEGUI/CEGUI.h>

#include "Bot.h"
#include "OnlineScreensFixture.h"
#include "Runtime/NetworkHandler.h"
#include "Screens/LobbyScreen.h"
#include "ServerProcess.h"
#include "Shell/StateManager.h"
#include "StandIn.h"
#include "UnresolvableHost.h"

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

namespace
{
// The title once the server has admitted the player.
const char* const Waiting = "Waiting for others players...";
const char* const CannotConnect = "Cannot connect to host";

// Returns only after the server has admitted the bot, so the order of the calls is the order of
// the players. A failure is recorded, but the bot is still returned, because a fatal assertion is
// not allowed in a function that returns a value. The bot stays in the game until it is destroyed.
std::unique_ptr<Bot> joinBot(const std::string& login, uint16_t port)
{
    BotOptions options;
    options.login = login;
    options.driving = BotOptions::Driving::None;
    auto bot = std::make_unique<Bot>(options);
    EXPECT_TRUE(bot->connect("127.0.0.1", port));
    EXPECT_TRUE(bot->waitFor(BotEvent::AuthSuccess, 10s)) << login;
    return bot;
}

class LobbyVisit : public OnlineScreensTest
{
protected:
    std::set<std::string> moreStandIns() const override { return {"MultiMenuScreen"}; }

    void SetUp() override
    {
        OnlineScreensTest::SetUp();
        StateParams none;
        manager->changeState(manager->getState("MultiMenuScreen"), none);
        // Fetched once, as the same lobby object serves every visit within a test. State left over
        // from one visit could therefore reach the next.
        lobby = screen<LobbyScreen>("LobbyScreen");
    }

    // A server of its own, on a free port; false when it does not come up.
    bool startServer(const std::string& config, bool registers = false)
    {
        server.reset(new ServerProcess);
        server->writeConfig(config);
        if (!server->startOnFreePort())
            return false;
        // The port being open is not enough for a server that registers: its own output tells when
        // the web service has accepted it, and joining earlier could fail for the wrong reason.
        if (registers && !server->waitForOutput("Successfully connected to ZELK", 20s))
            return false;
        port = static_cast<uint16_t>(*server->runningPort());
        return true;
    }

    // The stand-in of the web service and a secure server registered with it.
    bool startSecureServer()
    {
        // Must be running before the server starts, because the server's configuration is written
        // from its address.
        webService.reset(new StandIn);
        const Network::Curl::ZELKEndpoint endpoint = webService->endpoint();
        // Four players are required, so this server does not start a race while a test has one
        // player waiting.
        return startServer("[Game]\nMinPlayerCount=4\n[Server]\nRequireAuthentification=true\nRegisterOnZelk=true\n"
                           "[ZELK]\nScheme=http\nHost=" + endpoint.host + "\nPort=" + std::to_string(endpoint.port) +
                               "\n",
                           true);
    }

    // Opens the lobby with the parameters a menu would pass. An empty id stands for an address
    // typed by hand; a filled one is the server's id in the web service's list.
    void visit(const std::string& login, const std::string& host, uint16_t toPort, const std::string& id = "")
    {
        StateParams params;
        const std::pair<const char*, std::string> texts[] = {{"Login", login}, {"Host", host}, {"Id", id}};
        for (const auto& [key, value] : texts)
        {
            params[key] = new StateParam;
            params[key]->set<std::string>(value);
        }
        params["Port"] = new StateParam;
        // Stored as uint16_t, unlike the others, which are strings.
        params["Port"]->set<uint16_t>(toPort);
        show("LobbyScreen", params);
    }

    std::string title() { return text(widget(lobby, "Title")); }
    // Runs frames until the title matches or the time is up, since network answers arrive only
    // while frames run.
    bool titleBecomes(const std::string& expected, std::chrono::milliseconds timeout = 10s)
    {
        return stepUntil([&] { return title() == expected; }, timeout);
    }
    bool groupsShown() { return visible(widget(lobby, "GroupServer")) && visible(widget(lobby, "GroupPlayers")); }
    std::vector<std::string> players()
    {
        auto* list = static_cast<CEGUI::Listbox*>(widget(lobby, "GroupPlayers/PlayerNames"));
        std::vector<std::string> names;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            names.push_back(list->getListboxItemFromIndex(i)->getText().c_str());
        return names;
    }
    // Plays the web service's answer to a token request from a worker thread. The answer carries
    // no mark of which request it belongs to. With ok false, the text shown is the error set
    // before with setLastError().
    void answerToken(bool ok, const std::string& token)
    {
        fromWorkerThread([&] { zelk->notify([&](auto* observer) { observer->onToken(zelk, ok, token); }); });
    }
    // A token answered for a visit that is over: the current visit goes on
    // waiting for its own, and the token never reaches the server.
    void expectStaleTokenIgnored(const std::string& token)
    {
        answerToken(true, token);
        // Gives the lobby thirty frames in which it could wrongly act on the token.
        for (int i = 0; i < 30; ++i)
            manager->runOnce();
        EXPECT_EQ(title(), "Authentication...");
        // A secure server passes on any token it receives to the web service for checking, so a
        // token missing from the requests there was not sent.
        EXPECT_EQ(webService->requests().find(token), std::string::npos);
    }

    LobbyScreen* lobby = nullptr;
    // Declared before the server and so destroyed after it: the server never outlives the service
    // it is registered with.
    std::unique_ptr<StandIn> webService;
    std::unique_ptr<ServerProcess> server;
    uint16_t port = 0;
};
}  // namespace

// Follows one whole visit. With three players needed, alice and bob can wait without a race
// starting; bob leaves, and carol and dave then bring the number to three.
TEST_F(LobbyVisit, AnOpenServerAdmitsTheLoginAloneListsThePlayersAndHandsTheConnectionToTheRace)
{
    ASSERT_TRUE(startServer("[Game]\nMinPlayerCount=3\nMaxPlayerCount=4\nSecondsBeforeGameStart=1\n"
                            "[Server]\nName=Loopback [Arena]\nMOTD=Two laps\\nthen home\n"))
        << server->output();
    visit("alice", "127.0.0.1", port);
    EXPECT_EQ(title(), "Connection...");
    EXPECT_FALSE(groupsShown());
    ASSERT_TRUE(titleBecomes(Waiting)) << title();
    EXPECT_TRUE(groupsShown());
    EXPECT_EQ(text(widget(lobby, "GroupServer/ServerName")), "Loopback [Arena]");
    EXPECT_EQ(text(widget(lobby, "GroupServer/MaxPlayerNbr")), "4");
    EXPECT_EQ(players(), (std::vector<std::string>{"alice"}));

    auto bob = joinBot("bob", port);
    ASSERT_TRUE(stepUntil([&] { return players().size() == 2; }, 10s));
    EXPECT_EQ(players(), (std::vector<std::string>{"alice", "bob"}));
    // An unknown id must not take a row with it.
    lobby->onPlayerLeft(12345);  // no such player
    EXPECT_EQ(players().size(), 2u);
    // Destroying the bot ends its connection, and the server then reports to the lobby that it
    // left.
    bob.reset();
    ASSERT_TRUE(stepUntil([&] { return players().size() == 1; }, 10s)) << "bob's row goes with him";

    auto carol = joinBot("carol", port);
    auto dave = joinBot("dave", port);
    StandInScreen* race = standIn("GameScreen");
    ASSERT_TRUE(stepUntil([&] { return top() == race; }, 20s)) << server->output();
    auto started = carol->waitFor(BotEvent::GameStarted, 5s);
    ASSERT_TRUE(started);
    // The race screen must get the same seed that the server sent to the other players, so carol's
    // event is compared with it.
    EXPECT_EQ(race->params["Seed"], std::to_string(static_cast<int>(started->a)));
    ASSERT_NE(race->networkHandler, nullptr);
    EXPECT_EQ(race->networkHandler->getLogin(), "alice");
    EXPECT_EQ(lobby->getNetworkHandler(), nullptr) << "the race screen owns the connection now";
    // The two left are the menu and the race, so leaving the race leads to the menu.
    EXPECT_EQ(manager->getStack().size(), 2u) << "the lobby was replaced, not covered";
}

// Three different causes, a silent port, a name that cannot be resolved and port 0, all end in the
// same text. The same lobby is used for each, so every visit must also recover from the failure
// before it.
TEST_F(LobbyVisit, ConnectionFailuresShowTheirTextUntilThePlayerGoesBack)
{
    const std::pair<std::string, uint16_t> targets[] = {
        {"127.0.0.1", static_cast<uint16_t>(freeUdpPort())},  // nobody answers
        {UNRESOLVABLE_HOST, 7896},
        {"127.0.0.1", 0},  // no port
    };
    for (const auto& [host, toPort] : targets)
    {
        visit("alice", host, toPort);
        // The connection attempt's deadline is 12 x 500 ms.
        ASSERT_TRUE(titleBecomes(CannotConnect, 15s)) << host << " " << toPort << ": " << title();
        EXPECT_FALSE(groupsShown());
        // A few more frames show that the failure alone does not close the lobby.
        for (int i = 0; i < 10; ++i)
            manager->runOnce();
        EXPECT_EQ(top(), lobby) << "the lobby waits for the player";
        ASSERT_TRUE(press(widget(lobby, "Back")));
        EXPECT_EQ(top(), manager->getState("MultiMenuScreen"));
        EXPECT_EQ(lobby->getNetworkHandler(), nullptr);
    }
}

// With room for two but three needed, the server can be filled and yet never starts a race. The
// refused logins take no place: bob holds one, carol still gets the second, and dave is then told
// that the server is full.
TEST_F(LobbyVisit, ARefusalStaysOnScreenAfterTheServerClosesTheConnection)
{
    ASSERT_TRUE(startServer("[Game]\nMinPlayerCount=3\nMaxPlayerCount=2\n")) << server->output();
    auto bob = joinBot("bob", port);
    const std::pair<std::string, std::string> cases[] = {
        {"bob", "Login already taken, choose another one"},
        {"", "Invalid credentials, are you connected to ZELK?"},
    };
    for (const auto& [login, shown] : cases)
    {
        visit(login, "127.0.0.1", port);
        ASSERT_TRUE(titleBecomes(shown)) << title();
        // The server closes the connection after its refusal.
        for (auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until;)
            manager->runOnce();
        // The closed connection must neither replace the reason with "Disconnected" nor leave the
        // lobby, or the player could not read it.
        EXPECT_EQ(title(), shown);
        EXPECT_EQ(top(), lobby);
        ASSERT_TRUE(press(widget(lobby, "Back")));
    }
    auto carol = joinBot("carol", port);
    visit("dave", "127.0.0.1", port);
    ASSERT_TRUE(titleBecomes("Server full")) << title();
    // Again long enough for the server to close the connection after its refusal.
    for (auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until;)
        manager->runOnce();
    EXPECT_EQ(title(), "Server full");
    EXPECT_FALSE(groupsShown());
}

// The opposite of a refusal: the player was already admitted, so when the connection ends there is
// nothing to read and the lobby closes by itself.
TEST_F(LobbyVisit, TheServerEndingTheConnectionWhileWaitingLeavesTheLobbyInThatFrame)
{
    ASSERT_TRUE(startServer("[Game]\nMinPlayerCount=3\n")) << server->output();
    visit("alice", "127.0.0.1", port);
    ASSERT_TRUE(titleBecomes(Waiting)) << title();
    ASSERT_TRUE(server->stop().has_value());
    ASSERT_TRUE(stepUntil([&] { return top() != lobby; }, 15s)) << title();
    // Read from the lobby after it has left the stack; its widgets still hold the last text.
    EXPECT_EQ(title(), "Disconnected");
    EXPECT_EQ(top(), manager->getState("MultiMenuScreen"));
    EXPECT_EQ(lobby->getNetworkHandler(), nullptr);
}

// Three visits to one secure server: without an id, with a failed token request, and with a token
// the server turns down.
TEST_F(LobbyVisit, ASecureServerTakenFromTheListIsJoinedWithAJoinToken)
{
    ASSERT_TRUE(startSecureServer()) << server->output();

    // Typed by hand, not matched to a listed server: nothing is sent.
    visit("alice", "127.0.0.1", port, "");
    ASSERT_TRUE(titleBecomes("Can't connect to this secure GameServer through Direct Connection,\n"
                             "please use ZELK's Servers list"))
        << title();
    // Without an id there is no server to name in a request, so the lobby must not ask for a
    // token.
    EXPECT_TRUE(zelk->tokenRequests.empty());
    ASSERT_TRUE(press(widget(lobby, "Back")));

    // From the list: the token is asked for this server's id.
    visit("alice", "127.0.0.1", port, "41");
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 1; }, 10s)) << title();
    EXPECT_EQ(zelk->tokenRequests[0], "41");
    // Has to be set before the answer, as this is the text the lobby shows for it.
    zelk->setLastError("Connection failed");
    answerToken(false, "");
    EXPECT_EQ(title(), "Authentication...") << "the answer waits for the frame";
    ASSERT_TRUE(step());
    EXPECT_EQ(title(), "Connection failed");
    ASSERT_TRUE(press(widget(lobby, "Back")));

    // A token the service never gave: the server asks the service and refuses.
    visit("alice", "127.0.0.1", port, "41");
    // The requests add up over the visits, so the second one belongs to this visit.
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 2; }, 10s)) << title();
    answerToken(true, "not-a-join-token");
    ASSERT_TRUE(titleBecomes("Invalid credentials, are you connected to ZELK?")) << title();
    // Shows that the refusal came from a real check and that the token went from the lobby through
    // the server to the service.
    EXPECT_NE(webService->requests().find("not-a-join-token"), std::string::npos) << "the server checked that token";
}

// Both visits have a request open at the same time. The first answer to arrive belongs to the
// visit that is over and must be dropped; the second must still be taken.
TEST_F(LobbyVisit, AJoinTokenAnsweredAfterThePlayerLeftIsNotSentOnALaterVisit)
{
    ASSERT_TRUE(startSecureServer()) << server->output();
    visit("alice", "127.0.0.1", port, "41");
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 1; }, 10s)) << title();
    ASSERT_TRUE(press(widget(lobby, "Back")));
    // Opened before the first request is answered, so the late answer finds a lobby that is
    // waiting for a token again.
    visit("alice", "127.0.0.1", port, "41");
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 2; }, 10s)) << title();

    expectStaleTokenIgnored("token-of-the-first-visit");

    zelk->setLastError("Request timed out");
    // Dropping the first answer must not make the lobby deaf to this one.
    answerToken(false, "");
    ASSERT_TRUE(step());
    EXPECT_EQ(title(), "Request timed out") << "the second visit's own answer";
}

// The same late answer, but the visit ends by the race starting and not by Back, which is another
// way out of the lobby.
TEST_F(LobbyVisit, AJoinTokenStillAwaitedWhenTheRaceStartsIsNotSentOnALaterVisit)
{
    ASSERT_TRUE(startSecureServer()) << server->output();
    visit("alice", "127.0.0.1", port, "41");
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 1; }, 10s)) << title();
    // A server that starts its race before it has admitted this player.
    lobby->onGameStarted(7);
    // The start is called directly on the lobby, so the screen changes at once and no frames are
    // needed.
    StandInScreen* race = standIn("GameScreen");
    ASSERT_EQ(top(), race);
    EXPECT_NE(race->networkHandler, nullptr);
    EXPECT_EQ(lobby->getNetworkHandler(), nullptr) << "handed over, not kept";
    // The race had replaced the lobby, so this uncovers the menu, from which the lobby can be
    // opened again.
    manager->popState();

    visit("alice", "127.0.0.1", port, "41");
    ASSERT_TRUE(stepUntil([&] { return zelk->tokenRequests.size() == 2; }, 10s)) << title();
    expectStaleTokenIgnored("token-of-the-raced-visit");
}

// Calls the handler directly, as a real server could hardly be made to send every code. Codes
// above 4 and negative ones fall back to "Unknown error".
TEST_F(LobbyVisit, EveryAuthenticationErrorCodeHasItsText)
{
    // Only brings the lobby up; with port 0 no server is involved.
    visit("alice", "127.0.0.1", 0);
    const std::pair<int, std::string> codes[] = {
        {0, "Server full"},
        {1, "Login already taken, choose another one"},
        {2, "Authentication required, are you connected to ZELK?"},
        {3, "Invalid credentials, are you connected to ZELK?"},
        {4, "Different protocol version between client and server"},
        {5, "Unknown error"},
        {6, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [code, shown] : codes)
    {
        lobby->onAuthError(code);
        EXPECT_EQ(title(), shown) << code;
        // A refused player is not shown the server and player lists.
        EXPECT_FALSE(groupsShown());
    }
}

/*
 * Runs real connections through their whole life and checks what the handlers on each side hear. A
 * connection starts out unadmitted, becomes pending when its authentication request is left
 * undecided, and is then admitted, refused or closed. The tests send on one side, pump until the
 * expected line appears on the other, and compare the server's counts of pending and registered
 * clients. To show that a message was dropped, they wait for a later one that does get through, or
 * pump for a fixed time. The last two tests use no server and check how a connection attempt
 * fails.
 */
#include <chrono>

#include <enet/enet.h>

#include "LoopbackHelpers.h"
#include "TestLog.h"
#include "UnresolvableHost.h"

#include "Packets.pb.h"
#include "Protocol.h"

using namespace LoopbackTest;
using Network::Server;

TEST_F(Loopback, ClientMessagesReachTheServerHandlers)
{
    // No login has been entered in ids, so the hook puts each request on the undecided list.
    admitKnownLogins();
    Remote& remote = connect();
    remote.client.requestServerInformations();
    // The token contains a control character, which must reach the handler unchanged.
    remote.client.authenticateWithToken("bob", "tok\x01en");
    // A connection awaits one answer at a time: its second request is ignored.
    remote.client.authenticate("bob");
    ASSERT_TRUE(pumpUntil([&] {
        return lobby.has("info request") &&
               TestLog::contains("[Network] Ignored authentication request from connection 1, which awaits an answer");
    }));
    EXPECT_TRUE(lobby.has("auth 20150806 bob tok\x01en"));
    Remote& other = connect();
    other.client.authenticate("bob");
    // Two in total, one from each connection: the ignored second request never reached the
    // handler.
    ASSERT_TRUE(pumpUntil([&] { return lobby.count("auth ") == 2; }));
    EXPECT_TRUE(lobby.has("auth 20150806 bob -"));
    // Two undecided requests of two connections: two pending clients.
    EXPECT_EQ(server.pendingCount(), 2u);
    EXPECT_EQ(server.registeredCount(), 0u);

    // Race messages of a connection that is not admitted name no player: dropped.
    remote.client.sendReady();
    remote.client.useBonus();
    remote.client.sendMovement(1, 1, 1, 1);
    remote.client.requestServerInformations();
    // Information requests are answered without admission, so this one, sent last, is the marker
    // that the race messages before it have been dealt with.
    ASSERT_TRUE(pumpUntil([&] { return lobby.count("info request") == 2; }));
    EXPECT_TRUE(game.calls().empty());
    EXPECT_TRUE(TestLog::contains("[Network] Dropped message 147 from a connection that is not admitted"));

    // Admit the pending request later, as a token check would.
    ServerClient* pending = undecided.front();
    pending->sendAuthSuccess(42, {{7, "ann"}, {3, "cy"}});
    // A client kept past its handler call must be released. With false its connection stays open,
    // here as an admitted player, and with true it is closed.
    server.releaseClient(pending, false);
    server.releaseClient(undecided.back(), true);
    EXPECT_EQ(server.pendingCount(), 0u);
    EXPECT_EQ(server.registeredCount(), 1u);
    // The players were sent in the order 7, 3, and the client hands them to its handler sorted by
    // id.
    ASSERT_TRUE(pumpUntil([&] { return remote.lobby.has("auth ok 42 3:cy;7:ann;"); }));

    remote.client.sendReady();
    remote.client.useBonus();
    remote.client.sendMovement(0.25f, 1.0f, 0.0f, -0.5f);
    // The client sends no id with these messages. The 42 in the lines below comes from the server,
    // which knows whom it admitted on this connection.
    ASSERT_TRUE(pumpUntil([&] { return game.calls().size() == 3; }));
    EXPECT_TRUE(game.has("ready 42"));
    EXPECT_TRUE(game.has("bonus 42"));
    EXPECT_TRUE(game.has("move 42 0.25 1 0 -0.5"));

    // A second request from an admitted connection is ignored.
    remote.client.authenticate("bob2");
    remote.client.requestServerInformations();
    // Again a marker: once the third information request is in, the count of "auth " lines shows
    // that "bob2" was not passed on.
    ASSERT_TRUE(pumpUntil([&] { return lobby.count("info request") == 3; }));
    EXPECT_EQ(lobby.count("auth "), 2u);
    EXPECT_EQ(server.registeredCount(), 1u);
    EXPECT_TRUE(TestLog::contains("[Network] Ignored authentication request of admitted player #42"));
}

TEST_F(Loopback, ServerMessagesReachTheClientHandlers)
{
    // Set before admit(), because the hook runs when the connection is made. It also shows that
    // server information can be sent to a client that has not logged in.
    lobby.connected = [](ServerClient* client) {
        client->sendServerInformations(Network::PROTOCOL_VERSION, "Arena", "", 8, true, false, {"ann", "bob"});
    };
    // This id lies above the range of a signed 32-bit integer. It must come out as 4294967294
    // everywhere, so a signed conversion on the way to the text would show.
    Remote& remote = admit("bob", 0xFFFFFFFEu);
    ASSERT_TRUE(pumpUntil([&] { return remote.lobby.count("info ") == 1; }));
    EXPECT_TRUE(remote.lobby.has("info 20150806 Arena '' 8 true false ann,bob"));
    ServerClient* client = admittedClients.at(0xFFFFFFFEu);

    client->sendServerInformations("x", "Open", "hello", 2, false, true, {});
    // The countdown sent to one client uses 12 and the one sent through the server uses 10, so
    // their lines can be told apart.
    client->sendTimeBeforeGameStart(12);
    // A negative seed has to keep its sign on the way.
    server.sendGameStarted(-5);
    server.broadcastPlayerLeft(9);
    server.sendTimeBeforeGameStart(10);
    server.sendTimeBeforeGameEnd(3);
    server.sendWarmUpTime(5);
    server.sendBonusCreated(4, 2, Network::Position(glm::vec3(1, 2, 3), glm::quat(0.5f, 0.5f, -0.5f, 0.25f)), 17);
    server.sendBonusTaken(4, 0xFFFFFFFEu);
    server.sendBonusUsed(4, 0xFFFFFFFEu);
    server.sendMineSpawned(8, Network::Position(glm::vec3(-1, 0, 2.5f), glm::quat(1, 0, 0, 0)), 18);
    server.sendMineCollision(8, 0xFFFFFFFEu);
    server.sendPlayerFallen(0xFFFFFFFEu);
    const Network::Movement movement(glm::vec3(10, 20, 30), glm::quat(0.5f, 0.5f, 0.5f, 0.5f), glm::vec3(-1, 0, 1));
    const Network::MovementFactor factors(-0.75f, 1, 0.5f);
    server.sendPlayerInformations(0xFFFFFFFEu, 3, movement, factors);

    const std::vector<std::string> lobbyCalls = {
        "info x Open 'hello' 2 false true ", "start countdown 12", "started -5", "left 9", "start countdown 10",
        "end countdown 3",
    };
    const std::vector<std::string> gameCalls = {
        "warmup 5",
        "bonus created 4 2 (1 2 3) [0.5 0.5 -0.5 0.25] 17",
        "bonus taken 4 4294967294",
        "bonus used 4 4294967294",
        "mine 8 (-1 0 2.5) [1 0 0 0] 18",
        "mine hit 8 4294967294",
        "fallen 4294967294",
        "player 4294967294 3 (10 20 30) [0.5 0.5 0.5 0.5] (-1 0 1) -0.75 1 0.5",
    };
    // Checks that each line is there, in whatever order. The order of the lobby messages is
    // compared separately below.
    auto all = [&] {
        for (const std::string& call : lobbyCalls)
            if (!remote.lobby.has(call))
                return false;
        for (const std::string& call : gameCalls)
            if (!remote.game.has(call))
                return false;
        return true;
    };
    // The text is built on failure and shows everything both handlers heard.
    ASSERT_TRUE(pumpUntil(all)) << fmt::format("lobby: {}\ngame: {}", fmt::join(remote.lobby.calls(), " | "),
                                               fmt::join(remote.game.calls(), " | "));
    // Reliable messages keep their order.
    const std::vector<std::string> calls = remote.lobby.calls();
    // Gives the position of a line in the copied list. A missing line would give the list's size,
    // but the wait above has already found them all.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("start countdown 12"), at("started -5"));
    EXPECT_LT(at("started -5"), at("left 9"));
    // Taking or using a bonus must not be reported as its removal too.
    EXPECT_EQ(remote.game.count("bonus removed"), 0u);

    // Refusal codes: 0-4 as they are, anything else as 5, logged.
    Remote& refused = connect();
    // Replaces the hook that admit() installed. Connecting first is fine, since the hook is not
    // called before the authentication request below.
    lobby.authenticate = [&](ServerClient* c, const std::string&, const std::string&, const std::string*) {
        c->sendAuthError(7);
        server.releaseClient(c, true);
    };
    refused.client.authenticate("eve");
    ASSERT_TRUE(pumpUntil([&] { return refused.lobby.has("auth error 5"); }));
    EXPECT_TRUE(TestLog::contains("[Network] Unknown authentication error: 7"));
}

// Also covers what a newcomer is told: its admission lists the players already there, and from
// then on it hears of later ones by broadcast.
TEST_F(Loopback, PlayerJoinedGoesToAllButTheJoiner)
{
    Remote& a = admit("a", 1);
    Remote& b = admit("b", 2);
    Remote& c = admit("c", 3);
    Remote& stranger = connect(); // connected, never admitted
    auto joined = [&](Remote& r, const std::string& what) { return r.lobby.has(what); };
    ASSERT_TRUE(pumpUntil([&] { return joined(a, "joined 2 b") && joined(a, "joined 3 c") && joined(b, "joined 3 c"); }));
    EXPECT_TRUE(c.lobby.has("auth ok 3 1:a;2:b;"));

    // The admissions above have already put "joined 2 b" into a's record. Without clearing, the
    // check below would pass on that old line.
    a.lobby.clear();
    b.lobby.clear();
    c.lobby.clear();
    // Announces b a second time. The server leaves out the connection admitted with this id, so a
    // and c hear it and b does not.
    server.broadcastPlayerJoined(2, "b");
    server.sendTimeBeforeGameEnd(1); // same channel, after it: a marker
    // Once the marker has arrived, a "joined" line that is still missing from b's record was not
    // sent to it.
    for (Remote* r : {&a, &b, &c})
        ASSERT_TRUE(pumpUntil([&] { return r->lobby.has("end countdown 1"); }));
    EXPECT_TRUE(a.lobby.has("joined 2 b"));
    EXPECT_FALSE(b.lobby.has("joined 2 b"));
    EXPECT_TRUE(c.lobby.has("joined 2 b"));

    // A connection that is not admitted hears nothing of the lobby: it would
    // add players to its race that its admission lists again.
    pumpFor(200);
    EXPECT_FALSE(stranger.lobby.has("joined 2 b"));
    EXPECT_FALSE(stranger.lobby.has("end countdown 1"));
}

// A leaving is reported for an id, and a connection gets one by admission. Closing a connection
// without an id must pass without a "left" line.
TEST_F(Loopback, OnlyAdmittedPlayersLeave)
{
    Remote& stranger = connect();
    Remote& player = admit("pat", 5);
    EXPECT_EQ(server.registeredCount(), 1u);

    stranger.client.disconnect();
    player.client.requestServerInformations();
    // The player's request shows that the server has kept working since the stranger closed. The
    // extra time gives a wrong "left" the chance to appear.
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("info request"); }));
    pumpFor(100);
    EXPECT_EQ(lobby.count("left"), 0u);

    // A connection that only connects leaves nothing behind.
    EXPECT_EQ(server.pendingCount(), 0u);
    EXPECT_EQ(server.registeredCount(), 1u);

    player.client.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("left 5"); }));
    // The prefix would also catch a leaving reported under another id, so 1 means the stranger was
    // not counted either.
    EXPECT_EQ(lobby.count("left"), 1u);
    EXPECT_EQ(server.registeredCount(), 0u);

    // Kicking: an unknown id does nothing, a known one closes the connection.
    Remote& kicked = admit("kim", 6);
    server.kickPlayer(77);
    server.kickPlayer(6);
    // Both ends must notice: the server's lobby hears that the player left, and the client hears
    // that it was disconnected.
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("left 6") && kicked.lobby.has("disconnected"); }));
    EXPECT_EQ(server.registeredCount(), 0u);
}

TEST_F(Loopback, RefusedConnectionIsClosedAndFullServerStillAnswers)
{
    // The player limit is given at start, so the server from SetUp has to be replaced.
    // startServer() also updates the port that connect() uses.
    server.stop();
    startServer(1);
    ids["first"] = 1;
    lobby.authenticate = [&](ServerClient* client, const std::string&, const std::string& login, const std::string*) {
        if (login == "first")
        {
            client->sendAuthSuccess(1, {});
            return;
        }
        client->sendAuthError(0); // server full
        // Closes the connection after the answer. The order matters, because the client has to
        // receive the refusal before the disconnection.
        server.releaseClient(client, true);
    };
    Remote& first = connect();
    first.client.authenticate("first");
    // The line ends in a space, since no other players were sent.
    ASSERT_TRUE(pumpUntil([&] { return first.lobby.has("auth ok 1 "); }));

    Remote& second = connect();
    second.client.authenticate("second");
    ASSERT_TRUE(pumpUntil([&] { return second.lobby.has("auth error 0") && second.lobby.has("disconnected"); }));
    const std::vector<std::string> calls = second.lobby.calls();
    EXPECT_EQ(calls.back(), "disconnected"); // after the answer

    // Its slot is free again: a third can connect and be answered.
    Remote& third = connect();
    third.client.authenticate("third");
    ASSERT_TRUE(pumpUntil([&] { return third.lobby.has("auth error 0"); }));

    // Beyond every slot: accepted and closed at once, the lobby never sees
    // it. One player's slots and 32 spare ones: first, waiting and four
    // connections from each of eight other addresses (no address may hold
    // more than four awaiting admission) fill them.
    Remote& waiting = connect();
    (void)waiting;
    std::vector<ENetHost*> fillers;
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = port;
    // The numbers 2 to 9 give eight source addresses, and with four connections each that makes
    // the 32 new connections awaited below.
    for (int a = 2; a < 10; ++a)
    {
        ENetAddress source{};
        enet_address_set_host_ip(&source, ("127.0.0." + std::to_string(a)).c_str());
        // The source port is left at 0, so the system picks one. Each host has room for four peers
        // with two channels and no bandwidth limit.
        fillers.push_back(enet_host_create(&source, 4, 2, 0, 0));
        ASSERT_NE(fillers.back(), nullptr);
        // This just starts the attempt. The connection is made while both hosts are serviced in
        // the loop below.
        for (int c = 0; c < 4; ++c)
            enet_host_connect(fillers.back(), &target, 2, 0);
    }
    const std::size_t before = lobby.count("new");
    // pump() knows nothing of the fillers, so the condition services them by hand each time it is
    // checked.
    ASSERT_TRUE(pumpUntil([&] {
        for (ENetHost* filler : fillers)
        {
            ENetEvent event;
            // A time-out of 0 returns at once when nothing waits, so the server gets its turn. A
            // received packet belongs to the caller, who has to destroy it.
            while (enet_host_service(filler, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
        }
        return lobby.count("new") == before + 32;
    }));
    const std::size_t connections = lobby.count("new");
    // Built by hand, because connect() waits for a "new" line on the server, which this connection
    // must not cause.
    remotes.push_back(std::make_unique<Remote>());
    Remote& extra = *remotes.back();
    ASSERT_TRUE(extra.client.connect("127.0.0.1", port));
    ASSERT_TRUE(pumpUntil([&] { return extra.lobby.has("disconnected"); }));
    // The client has a short but complete conversation: connected, told by code 0 that the server
    // is full, then disconnected.
    EXPECT_EQ(extra.lobby.calls(), (std::vector<std::string>{"connected", "auth error 0", "disconnected"}));
    EXPECT_EQ(lobby.count("new"), connections);
    for (ENetHost* filler : fillers)
        enet_host_destroy(filler);
}

// The test holds on to clients whose connections have closed and answers them late. Such an answer
// must not reach whoever connected in the meantime.
TEST_F(Loopback, ClosedConnectionIsNeverMistakenForItsSuccessor)
{
    server.stop();
    startServer(1);
    admitKnownLogins(); // nobody known: every request stays pending
    Remote& early = connect();
    early.client.authenticate("early");
    // A connection awaits one answer at a time: its second request is ignored.
    early.client.authenticate("early");
    Remote& late = connect();
    late.client.authenticate("late");
    ASSERT_TRUE(pumpUntil([&] { return undecided.size() == 2; }));
    // Time for early's second request to arrive, had it been passed on. The count must stay at 2.
    pumpFor(100);
    EXPECT_EQ(undecided.size(), 2u);
    ServerClient* refuse = undecided[0];
    ServerClient* admitLater = undecided[1];
    // An open connection has a measured ping between 0 and 1000. The same call must give 0 once
    // the connection is closed, as checked below.
    EXPECT_GT(refuse->getPing(), 0u);
    EXPECT_LT(refuse->getPing(), 1000u);
    // The test works with the interface type, so it casts to the ENet client to ask for the state
    // of the connection.
    EXPECT_TRUE(static_cast<Network::ENet::ENetServer::Client*>(refuse)->isConnected());

    early.client.disconnect();
    late.client.disconnect();
    // Both clients are still pending, so the server keeps their objects although the connections
    // are gone. They may be used until releaseClient().
    ASSERT_TRUE(pumpUntil([&] {
        return !static_cast<Network::ENet::ENetServer::Client*>(refuse)->isConnected() &&
               !static_cast<Network::ENet::ENetServer::Client*>(admitLater)->isConnected();
    }));
    EXPECT_EQ(lobby.count("left"), 0u);
    EXPECT_EQ(refuse->getPing(), 0u);

    // The successor probably takes over the same ENet peer slot.
    Remote& successor = connect();
    // Neither the refusal nor the closing may act on the connection that now uses the slot.
    refuse->sendAuthError(3);
    server.releaseClient(refuse, true);
    pumpFor(200);
    EXPECT_FALSE(successor.lobby.has("auth error 3"));
    EXPECT_FALSE(successor.lobby.has("disconnected"));

    // Admitted after its connection closed: it leaves at the next receive.
    admitLater->sendAuthSuccess(77, {});
    server.releaseClient(admitLater, false);
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("left 77"); }));
    EXPECT_EQ(server.registeredCount(), 0u);
    EXPECT_FALSE(successor.lobby.has("auth ok 77 "));
}

TEST_F(Loopback, SecondConnectClosesTheFirstConnection)
{
    Remote& remote = admit("rea", 9);
    const std::size_t connections = lobby.count("new");
    std::atomic<bool> done{false};
    // connect() first closes the old connection and waits for the server's answer, so it needs a
    // thread of its own while this one keeps the server going.
    std::thread reconnect([&] {
        EXPECT_TRUE(remote.client.connect("127.0.0.1", port));
        done = true;
    });
    while (!done)
    {
        // Receives for the server alone. pump() would also call receive() on the client that the
        // other thread is using.
        server.receive(lobby, game); // answers the first connection's close meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reconnect.join();
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("left 9") && lobby.count("new") == connections + 1; }));
    ASSERT_TRUE(pumpUntil([&] { return remote.lobby.count("connected") == 2; }));
    // The client gave up the first connection itself, so its handler is not told of a
    // disconnection.
    EXPECT_EQ(remote.lobby.count("disconnected"), 0u);
    // The admission ended with the first connection. The new one has to authenticate again before
    // it counts as registered.
    EXPECT_EQ(server.registeredCount(), 0u);
}

TEST_F(Loopback, DeferredSendsLeaveTogetherOnFlush)
{
    Remote& remote = admit("dee", 1);
    // From here on sends are held back until flush(). One message goes to the game handler and one
    // to the lobby handler, so both kinds are covered.
    server.setDeferredFlush(true);
    server.sendWarmUpTime(2);
    server.sendTimeBeforeGameEnd(4);
    server.flush();
    ASSERT_TRUE(pumpUntil([&] { return remote.game.has("warmup 2") && remote.lobby.has("end countdown 4"); }));

    // A restart closes the old connections and binds anew.
    server.setDeferredFlush(false);
    // Starts again without stop(). The fixture's port keeps its old value, which does no harm here
    // because nothing connects afterwards.
    ASSERT_TRUE(server.start(0, 4));
    EXPECT_NE(server.getPort(), 0);
    // The old connection ends properly on both sides: the client hears of it, and the server
    // reports the player as left at a later receive.
    ASSERT_TRUE(pumpUntil([&] { return remote.lobby.has("disconnected") && lobby.has("left 1"); }));
    EXPECT_EQ(server.registeredCount(), 0u);
}

TEST(LoopbackConnect, ClosedPortFailsAfterAboutSixSeconds)
{
    // A port nobody listens on: bound once, then released.
    std::uint16_t port = 0;
    {
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = 0;
        // ENet must be initialised before a host can be created. The client object does that and
        // has to live as long as the host is in use.
        Network::ENet::ENetClient keepsENetInitialised;
        ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
        ASSERT_NE(host, nullptr);
        // ENet writes the port the system chose back into the host's address.
        port = host->address.port;
        enet_host_destroy(host);
    }
    Remote remote;
    const std::uint64_t start = nowMs();
    // Returns true because the attempt has merely been started. That nobody answers shows later,
    // through receive().
    ASSERT_TRUE(remote.client.connect("127.0.0.1", port));
    // The limit of 15 s keeps the test from hanging if the failure is not reported.
    while (!remote.lobby.has("failed") && nowMs() - start < 15000)
    {
        remote.receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::uint64_t elapsed = nowMs() - start;
    EXPECT_TRUE(remote.lobby.has("failed"));
    // Slightly under 6 s, so rounding and timer steps do not fail the test.
    EXPECT_GE(elapsed, 5900u);
    // Well before ENet's own give-up at 10 s, with room for a loaded machine.
    EXPECT_LE(elapsed, 9000u);
    // A failed attempt is reported once, and not as a disconnection as well.
    EXPECT_EQ(remote.lobby.calls(), std::vector<std::string>{"failed"});
    // Nothing more happens, and nothing is sent.
    remote.client.sendReady();
    remote.receive();
    EXPECT_EQ(remote.lobby.calls().size(), 1u);
}

TEST(LoopbackConnect, UnresolvableHostFailsAtOnce)
{
    Network::ENet::ENetClient client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.connect(UNRESOLVABLE_HOST, 7896));
    // Refused by the resolver itself; waiting on a DNS server would take
    // seconds, and a connection attempt 6.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // There is no connection to close, and asking twice must still return quietly.
    client.disconnect();
    client.disconnect();
}

// The real server program on loopback, each test with its own per-user folder.
#include "DefaultServerConf.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ServerTests;

// --- Start-up and shut-down ------------------------------------------------

TEST(ServerProcessStart, WritesTheDefaultConfigAndStopsCleanlyOnSignals)
{
    // Each signal gets a new server and folder, so the second round cannot pass on the config or
    // log left by the first.
    for (const int signal : {SIGTERM, SIGINT})
    {
        ServerProcess server;
        ASSERT_TRUE(server.startOnFreePort()) << server.output();
        // The config has to be on disk by the time the running line is printed, since it is read
        // without waiting.
        EXPECT_EQ(readFile(server.configPath()), DefaultServerConf);
        // Exit code 0 means the signal was handled. Dying from it would give 143 for SIGTERM or
        // 130 for SIGINT, and a time-out gives no value, which does not equal 0 either.
        EXPECT_EQ(server.stop(10s, signal), 0) << server.output();

        // Destructors ran and the log reached the file.
        const std::string log = readFile(server.serverFolder() + "/server.log");
        EXPECT_NE(log.find("Server running on port "), std::string::npos);
        EXPECT_NE(log.find("Server stopped"), std::string::npos);
    }
}

TEST(ServerProcessStart, ExistingConfigIsReadAndLeftAsItIs)
{
    ServerProcess server;
    // A comment and a single setting: a server that rewrote or completed the file would change
    // this text, and the comparison at the end is byte for byte.
    const std::string text = "# ours\n[Game]\nMinPlayerCount=3\n";
    server.writeConfig(text);
    ASSERT_TRUE(server.startOnFreePort()) << server.output();
    EXPECT_EQ(server.stop(), 0);
    // Missing settings take their defaults; the file is not completed.
    EXPECT_EQ(readFile(server.configPath()), text);
}

TEST(ServerProcessStart, PortComesFromTheArgumentOrTheConfig)
{
    struct Case
    {
        const char* what;
        bool argument;
        // Added to the free port before it is passed on: 40000 + 65536 = 105536, whose low 16 bits
        // are 40000 again.
        unsigned offset;
    };
    // 65536 more than a port is the same port: only the low 16 bits count.
    for (const Case c : {Case{"argument", true, 0}, Case{"argument above 16 bits", true, 65536},
                         Case{"config", false, 0}, Case{"config above 16 bits", false, 65536}})
    {
        // A port found free can be taken by a parallel test before the server
        // binds it: then try another one.
        std::unique_ptr<ServerProcess> started;
        // Declared outside the loop because the checks below need the port of the attempt that
        // succeeded.
        unsigned port = 0;
        for (int attempt = 0; attempt < 5 && !started; ++attempt)
        {
            // A candidate that is not moved into `started` is destroyed at the end of its round,
            // which kills and reaps its process before the next try.
            auto candidate = std::make_unique<ServerProcess>();
            port = freeUdpPort();
            if (c.argument)
                candidate->start({std::to_string(port + c.offset)});
            else
            {
                candidate->writeConfig("[Server]\nPort=" + std::to_string(port + c.offset) + "\n");
                // With no argument the config is the only source of the port.
                candidate->start({});
            }
            // Index 0 is the running line. Index 1 (port taken) and -1 (time-out) both lead to
            // another attempt; watching for the failure text too avoids sitting out the ten
            // seconds when the port is gone.
            if (candidate->waitForAnyOutput({"Server running on port", "Unable to connect the server"}, 10s) == 0)
                started = std::move(candidate);
        }
        ASSERT_TRUE(started) << c.what;
        ServerProcess& server = *started;
        // The server must report the port after the reduction to 16 bits, so the offset is not
        // added here. A missing port line compares unequal as well.
        EXPECT_EQ(server.runningPort(), port) << c.what;

        // The log line only shows what the server claims; a bot that connects and gets an answer
        // shows that it listens there.
        Bot bot(botNamed("probe"));
        ASSERT_TRUE(bot.connect("127.0.0.1", static_cast<std::uint16_t>(port)));
        EXPECT_TRUE(bot.waitFor(BotEvent::ServerInformations, 10s)) << c.what;
        bot.disconnect();
        EXPECT_EQ(server.stop(), 0);
    }
}

TEST(ServerProcessStart, BadPortArgumentEndsWithAMessage)
{
    // Words, a lone sign, a number too large for 32 bits and junk after a blank must all be
    // refused, not read as some port.
    for (const std::string arg : {"abc", "", "-", "99999999999", " x1"})
    {
        ServerProcess server;
        server.start({arg});
        // Code 2 stands for a bad argument, apart from the 1 that the tests below expect when the
        // server cannot start for other reasons.
        EXPECT_EQ(server.waitForExit(10s), 2) << '"' << arg << '"';
        // The process has ended by now, so its output is complete and needs no polling.
        EXPECT_NE(server.output().find("Invalid port argument"), std::string::npos) << server.output();
        EXPECT_NE(server.output().find("Usage: "), std::string::npos);
    }
}

TEST(ServerProcessStart, PortInUseExitsWithOne)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Bound on all interfaces, so the server's own bind collides whichever local address it uses.
    // The port is left at 0 for the system to choose, and getsockname tells which one it was.
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    ServerProcess server;
    server.start({std::to_string(ntohs(addr.sin_port))});
    EXPECT_EQ(server.waitForExit(10s), 1);
    EXPECT_NE(server.output().find("Unable to connect the server"), std::string::npos) << server.output();
    // The socket is held until the server has exited; closed earlier, it would free the port and
    // let the server start.
    close(fd);
}

TEST(ServerProcessStart, AuthenticationWithoutRegistrationRefusesToStart)
{
    ServerProcess server;
    // Each setting is valid alone; it is the combination that must stop the server.
    server.writeConfig("[Server]\nRequireAuthentification=true\nRegisterOnZelk=false\n");
    server.start({"0"});
    EXPECT_EQ(server.waitForExit(10s), 1);
    const std::string out = server.output();
    EXPECT_NE(out.find("You can't require ZELK authentication from players without registering the server itself "
                       "on ZELK."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Either disable players' authentication (RequireAuthentification=false) or enable server "
                       "registering (RegisterOnZelk=true)."),
              std::string::npos);
    // The refusal has to come before the server reports itself as running.
    EXPECT_EQ(out.find("Server running"), std::string::npos);
}

TEST_F(ServerFixture, BadConfigNumberFallsBackToItsMinimum)
{
    // MinPlayerCount falls back to 1: one player starts the countdown.
    startServer("[Game]\nMinPlayerCount=many\nSecondsBeforeGameStart=3\n");
    Bot& alice = addBot(botNamed("alice"));
    admitted(alice);
    const auto countdown = alice.waitFor(BotEvent::GameStartCountdown, 10s);
    ASSERT_TRUE(countdown);
    // The valid setting in the same section is still used: one bad number does not throw away the
    // rest of the config.
    EXPECT_EQ(countdown->a, 3);
    EXPECT_NE(server.output().find("MinPlayerCount in section [Game] is not a number (\"many\"), using 1"),
              std::string::npos);
}

TEST_F(ServerFixture, MinimumAboveTheMaximumWaitsForAFullServer)
{
    // Waiting for 8 when 2 are admitted would wait forever: the lobby waits
    // for 2, and the race starts with them.
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=8\nSecondsBeforeGameStart=1\n");
    Bot& alice = addBot(botNamed("alice"));
    admitted(alice);
    // bob makes the second and last player the server admits, so the lowered minimum of 2 is
    // reached. He only has to be there, not to drive.
    Bot& bob = addBot(botNamed("bob", BotOptions::Driving::Idle));
    admitted(bob);
    const auto countdown = alice.waitFor(BotEvent::GameStartCountdown, 10s);
    ASSERT_TRUE(countdown) << server.output();
    EXPECT_EQ(countdown->a, 1);
    EXPECT_TRUE(alice.waitFor(BotEvent::GameStarted, 10s)) << server.output();
    EXPECT_NE(server.output().find("MinPlayerCount is 8, but at most 2 players are admitted: waiting for 2 players"),
              std::string::npos)
        << server.output();
}

// --- Lobby -----------------------------------------------------------------

TEST_F(ServerFixture, ServerInformationOnConnect)
{
    // At most two players are admitted here, so the minimum of 5 keeps the server in the lobby; in
    // a race, newcomers are sent away.
    startServer("[Game]\nMinPlayerCount=5\n[Server]\nName=Loopback\nMOTD=Hello there\n");
    BotOptions quiet = botNamed("watcher");
    // Without authentication the watcher stays connected but is no player: the first list of names
    // is empty, and the second holds alice and bob only.
    quiet.autoAuthenticate = false;
    Bot& watcher = addBot(quiet);
    auto info = watcher.waitFor(BotEvent::ServerInformations, 10s);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "20150806");
    EXPECT_EQ(info->text, "Loopback");
    EXPECT_EQ(info->text2, "Hello there");
    EXPECT_EQ(info->a, 8); // MaxPlayerCount 10, but a track has 8 start positions
    EXPECT_FALSE(info->inGame);
    EXPECT_FALSE(info->authRequired);
    EXPECT_TRUE(info->names.empty());

    admitted(addBot(botNamed("alice")));
    admitted(addBot(botNamed("bob")));
    watcher.requestServerInformations();
    // The last argument asks for the second such event. The first came on connecting, and without
    // the 2 that old answer, with no names, would be returned at once.
    info = watcher.waitFor(BotEvent::ServerInformations, 10s, 2);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->names, (std::vector<std::string>{"alice", "bob"}));
}

TEST_F(ServerFixture, AdmissionIdsAndPlayerJoined)
{
    startServer("[Game]\nMinPlayerCount=5\n");
    Bot& alice = addBot(botNamed("alice"));
    const auto aliceId = admitted(alice);
    // The id is expected to follow from the login alone, not from the order of arrival.
    EXPECT_EQ(aliceId, playerIdOf("alice"));
    // The success answer lists the players who were there before: nobody for alice, then alice
    // alone for bob.
    EXPECT_TRUE(alice.events(BotEvent::AuthSuccess)[0].players.empty());

    Bot& bob = addBot(botNamed("bob"));
    const auto bobId = admitted(bob);
    EXPECT_EQ(bobId, playerIdOf("bob"));
    const auto players = bob.events(BotEvent::AuthSuccess)[0].players;
    EXPECT_EQ(players, (std::map<std::uint32_t, std::string>{{aliceId, "alice"}}));

    const auto joined = alice.waitFor(BotEvent::PlayerJoined, 10s);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->a, bobId);
    EXPECT_EQ(joined->text, "bob");
    // The joiner does not hear of itself.
    std::this_thread::sleep_for(200ms);
    // The absence of an event cannot be waited for, so the pause gives a wrong announcement time
    // to arrive before the count.
    EXPECT_EQ(bob.count(BotEvent::PlayerJoined), 0u);

    // A login with a line break cannot forge a log line.
    Bot& forger = addBot(botNamed("eve\n[server] [info] fake"));
    admitted(forger);
    // The line break shows up in the log as a backslash and an n, so the whole login stays on one
    // line.
    EXPECT_TRUE(server.waitForOutput("Player eve\\n[server] [info] fake (#", 5s)) << server.output();

    bob.disconnect();
    const auto left = alice.waitFor(BotEvent::PlayerLeft, 10s);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->a, bobId);
    EXPECT_TRUE(server.waitForOutput("Player #" + std::to_string(bobId) + " left.", 5s));
}

TEST_F(ServerFixture, RefusalsFullTakenAndVersion)
{
    // Two places and a minimum of 5: the lobby can fill up, but no race starts, so every refusal
    // below comes from the lobby. alice takes the first place.
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=5\n");
    admitted(addBot(botNamed("alice")));

    struct Case
    {
        const char* login;
        const char* version; // null: the protocol's own
        int error;           // -1: admitted
    };
    // The order matters, as all cases share one server. The first three run with a place free;
    // then bob takes it, and the last two meet a full server. The same login alice thus gets 1 at
    // first and 0 at the end. The version with a trailing blank shows that the comparison is
    // exact.
    const Case cases[] = {
        {"alice", nullptr, 1},    // login taken
        {"carol", "20150805", 4}, // another protocol version
        {"carol", "20150806 ", 4},
        {"bob", nullptr, -1},
        {"dave", nullptr, 0},  // full
        {"alice", nullptr, 0}, // full comes before taken
    };
    for (const Case& c : cases)
    {
        BotOptions options = botNamed(c.login);
        if (c.version)
            options.protocolVersion = c.version;
        // An admitted bot must stay connected through the later cases, or the server would not be
        // full for them.
        Bot& bot = addBot(options);
        if (c.error < 0)
        {
            admitted(bot);
            continue;
        }
        const auto error = bot.waitFor(BotEvent::AuthError, 10s);
        ASSERT_TRUE(error) << c.login;
        EXPECT_EQ(error->a, c.error) << c.login;
        // A refused connection is closed after the answer.
        EXPECT_TRUE(bot.waitFor(BotEvent::Disconnected, 10s)) << c.login;
    }
}

// --- Races -----------------------------------------------------------------


TEST_F(ServerFixture, LobbyToRaceToRestartCycle)
{
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=2\nSecondsBeforeGameStart=5\n");
    // alice races; bob stays on the start line until the track behind the
    // leader takes him away, which ends the race.
    Bot& alice = addBot(botNamed("alice"));
    // An idle bob makes the race end by itself and fixes the ranking, with alice first.
    Bot& bob = addBot(botNamed("bob", BotOptions::Driving::Idle));
    const auto aliceId = admitted(alice);
    const auto bobId = admitted(bob);

    const auto countdown = alice.waitFor(BotEvent::GameStartCountdown, 10s);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->a, 5);

    const auto started = alice.waitFor(BotEvent::GameStarted, 15s);
    ASSERT_TRUE(started);
    // Times are in seconds as the bot saw the events; one second either way allows for network and
    // scheduling delays.
    EXPECT_NEAR(started->time - countdown->time, 5.0, 1.0);
    const auto bobStarted = bob.waitFor(BotEvent::GameStarted, 5s);
    ASSERT_TRUE(bobStarted);
    // The event carries the seed of the track, so both players must get the same one to race on
    // the same course.
    EXPECT_EQ(bobStarted->a, started->a);

    const auto warmUp = alice.waitFor(BotEvent::WarmUpTime, 20s);
    ASSERT_TRUE(warmUp);
    EXPECT_EQ(warmUp->a, 5);

    const auto ended = alice.waitFor(BotEvent::GameEndCountdown, 120s);
    ASSERT_TRUE(ended) << server.output();
    EXPECT_EQ(ended->a, 5);
    // The log tells both: the seed as the players got it, and the ranking
    // (bob, taken out behind the leader, last).
    EXPECT_NE(server.output().find("Race started on seed " + std::to_string(started->a) + "\n"), std::string::npos)
        << server.output();
    EXPECT_NE(server.output().find("Race over: 1. alice (#" + std::to_string(aliceId) + "), 2. bob (#" +
                                   std::to_string(bobId) + ")\n"),
              std::string::npos)
        << server.output();

    // Positions of both players at about 20 per second while the race ran.
    const auto events = alice.events();
    // The rate is measured from the warm-up to the end countdown, leaving out the lobby, where no
    // race runs. The bounds of 14 and 22 around the expected 20 forgive a slow machine more than a
    // server that sends too much.
    for (const auto id : {aliceId, bobId})
    {
        const double rate = positionRate(events, id, warmUp->time, ended->time);
        EXPECT_GT(rate, 14.0) << id;
        EXPECT_LT(rate, 22.0) << id;
    }

    // The players stay, and the next race starts after the end countdown.
    const auto next = alice.waitFor(BotEvent::GameStarted, 15s, 2);
    // This is the second start alice sees, and its delay is counted from the end countdown of 5
    // seconds, not from the first start.
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->time - ended->time, 5.0, 1.0);
    EXPECT_TRUE(alice.waitFor(BotEvent::WarmUpTime, 20s, 2));
    // Nobody left between the races: bob being taken out of the race does not count as leaving the
    // server.
    EXPECT_EQ(alice.count(BotEvent::PlayerLeft), 0u);
}

namespace
{
// Tests call startRace() themselves, before they use alice, bob or aliceId, which are null or 0
// until then.
class RaceFixture : public ServerFixture
{
protected:
    // Two bots in a running race.
    void startRace()
    {
        startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n");
        alice = &addBot(botNamed("alice"));
        bob = &addBot(botNamed("bob", BotOptions::Driving::Idle));
        // alice is admitted before bob, so she is the one who hears of a player joining. bob then
        // fills the server, which starts the countdown.
        aliceId = admitted(*alice);
        admitted(*bob);
        ASSERT_TRUE(alice->waitFor(BotEvent::WarmUpTime, 20s)) << server.output();
    }

    Bot* alice = nullptr;
    Bot* bob = nullptr;
    std::uint32_t aliceId = 0;
};
} // namespace

TEST_F(RaceFixture, ConnectionDuringARaceGetsInformationAndIsSentAway)
{
    startRace();
    Bot& late = addBot(botNamed("late"));
    const auto info = late.waitFor(BotEvent::ServerInformations, 10s);
    ASSERT_TRUE(info);
    auto names = info->names;
    // Sorted because this test does not depend on the order in which the server lists its players.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "bob"}));
    EXPECT_TRUE(late.waitFor(BotEvent::Disconnected, 10s));
    // Its authentication request, if it got there, was dropped unanswered.
    EXPECT_EQ(late.count(BotEvent::AuthSuccess) + late.count(BotEvent::AuthError), 0u);
    // Only the second of alice and bob was announced, to the first.
    EXPECT_EQ(alice->count(BotEvent::PlayerJoined) + bob->count(BotEvent::PlayerJoined), 1u);
}

TEST_F(RaceFixture, GarbageBurstWhileARaceRuns)
{
    startRace();

    // The fixed seed makes the burst the same on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::vector<std::vector<std::uint8_t>> burst;
    for (int i = 0; i < 600; ++i)
    {
        // Lengths run from 0 to 63 bytes, so empty messages are among the possible ones.
        std::vector<std::uint8_t> bytes(random() % 64);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        burst.push_back(bytes);
    }
    // Spoofed connection ids, truncated frames, lengths past the end, junk bodies.
    for (const std::uint8_t id : {16, 17, 19, 21, 22, 27, 135, 140, 144, 147, 149})
    {
        burst.push_back({id});
        burst.push_back({id, 0x00, 0x00});
        // Taken as a 32-bit length, four 0xff bytes reach far past the single byte that follows.
        burst.push_back({id, 0xff, 0xff, 0xff, 0xff, 0x01});
        burst.push_back({id, 0x00, 0x00, 0x00, 0x03, 0x0a, 0xff, 0xff});
    }
    burst.push_back({27, 0, 0, 0, 0, 0, 0, 0, 0, 149});
    burst.push_back({});

    // From a stranger and from an admitted player.
    BotOptions strangerOptions = botNamed("stranger", BotOptions::Driving::None);
    strangerOptions.autoAuthenticate = false;
    Bot& stranger = addBot(strangerOptions);
    // The burst may go out only once the connection stands, or the stranger's share would not
    // reach the server.
    ASSERT_TRUE(stranger.waitFor(BotEvent::Connected, 10s));
    // Counted before the burst, so that the check below measures only positions received from here
    // on.
    const std::size_t before = alice->positionCounts()[aliceId];
    // The burst holds 600 random messages, 44 made from the 11 ids and 2 single ones: 646, sent by
    // both bots. The flag is opposite for the two, so each message goes out once with either
    // value.
    for (std::size_t i = 0; i < burst.size(); ++i)
    {
        stranger.sendRaw(burst[i], i % 2 == 0);
        bob->sendRaw(burst[i], i % 2 == 1);
    }

    // The race goes on: positions keep coming, and a newcomer is still served.
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(server.running());
    // At about 20 positions per second, two seconds bring some 40; asking for more than 20 leaves
    // room for a slow machine but not for a stalled race.
    EXPECT_GT(alice->positionCounts()[aliceId], before + 20);
    Bot& probe = addBot(botNamed("probe"));
    EXPECT_TRUE(probe.waitFor(BotEvent::ServerInformations, 10s));
}

TEST_F(ServerFixture, PlayerLeavingBeforeReadyDoesNotHoldTheRace)
{
    startServer("[Game]\nMaxPlayerCount=2\nMinPlayerCount=2\nSecondsBeforeGameStart=1\n");
    Bot& alice = addBot(botNamed("alice"));
    BotOptions slow = botNamed("bob");
    // bob never reports ready by himself, which is what keeps the warm-up from starting.
    slow.autoReady = false;
    Bot& bob = addBot(slow);
    admitted(alice);
    admitted(bob);
    // bob must have been told of the start before he leaves; leaving earlier would test the lobby
    // instead of a race waiting for him.
    ASSERT_TRUE(bob.waitFor(BotEvent::GameStarted, 15s));
    std::this_thread::sleep_for(300ms);
    // No warm-up yet shows that the server really was waiting for bob, so the warm-up below is due
    // to his leaving.
    EXPECT_EQ(alice.count(BotEvent::WarmUpTime), 0u);
    bob.disconnect();

    // The warm-up starts without bob; alone, alice's race ends at once.
    EXPECT_TRUE(alice.waitFor(BotEvent::WarmUpTime, 10s));
    // With a single player left there is nobody to race against, so the end countdown follows.
    EXPECT_TRUE(alice.waitFor(BotEvent::GameEndCountdown, 20s));
}

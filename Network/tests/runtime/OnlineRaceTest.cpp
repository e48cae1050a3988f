// Client network handlers against the real dedicated server on loopback:
// lobby, race start, the mirror following the server, the next race; over
// a clean link and over a lossy one.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Runtime/NetworkHandler.h"
#include "ServerProcess.h"
#include "TestDoubles.h"
#include "UdpRelay.h"

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How far a mirrored ship may be from where the server's next position puts
// it. At the end of the race: about what a ship at full speed covers between
// two polls of the network thread plus a frame. At any moment: less than a
// ship falling off the track in one logic and not the other (60), which also
// leaves room for a stalled frame on a busy machine. On average the mirror
// is far closer.
const double LargestCorrection = 60.0;
const double LastCorrection = 30.0;
const double MeanCorrection = 3.0;

// Runs `frame` about 60 times a second until `done` or the time is up;
// true when `done` held.
bool runFrames(const std::function<bool()>& done, std::chrono::seconds timeout,
               const std::function<void(float)>& frame)
{
    const auto deadline = Clock::now() + timeout;
    auto last = Clock::now();
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(16ms);
        const auto now = Clock::now();
        const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        frame(dt);
    }
    return true;
}

bool ownFirstThenAscending(const std::vector<int>& ids, uint32_t own)
{
    if (ids.empty() || ids.front() != static_cast<int>(own))
        return false;
    for (size_t i = 2; i < ids.size(); ++i) {
        if (static_cast<uint32_t>(ids[i - 1]) >= static_cast<uint32_t>(ids[i]))
            return false;
    }
    return true;
}

struct Racer
{
    std::string login;
    Driver driver;
};

// One whole race for the given racers: lobby, seed, track, ready, inputs,
// the race's end and the next race's seed. The first racer drives, the
// others stand still until the leader's progress takes their chunks away,
// which ends the race on the server.
void raceOnce(const std::vector<Racer>& racers, bool lossy)
{
    ServerProcess::Options options;
    options.minPlayerCount = static_cast<int>(racers.size());
    options.secondsBeforeGameStart = 2;
    ServerProcess server(options);
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.waitUntilListening(15s)) << server.log();

    std::vector<std::unique_ptr<UdpRelay>> relays;
    std::vector<std::unique_ptr<TestLobbyScreen>> lobbies;
    auto frameLobbies = [&](float) {
        for (auto& lobby : lobbies)
            lobby->frame();
    };

    // One after the other, so each newcomer is announced to those already in.
    for (size_t i = 0; i < racers.size(); ++i) {
        uint16_t port = server.port();
        if (lossy) {
            relays.push_back(std::make_unique<UdpRelay>(server.port(), 0.10, 50ms, 1000 + static_cast<uint32_t>(i)));
            ASSERT_NE(relays.back()->port(), 0);
            port = relays.back()->port();
        }
        lobbies.push_back(std::make_unique<TestLobbyScreen>(racers[i].login, "127.0.0.1", port));
        TestLobbyScreen& lobby = *lobbies.back();
        ASSERT_TRUE(runFrames([&] { return lobby.authSucceeded || lobby.authError >= 0 || lobby.connectionFailed; },
                              30s, frameLobbies))
            << server.log();
        ASSERT_TRUE(lobby.authSucceeded) << "auth error " << lobby.authError << "\n" << server.log();
    }

    // Lobby: connection, server information, admission, the others joining.
    std::vector<uint32_t> ids;
    for (auto& lobby : lobbies)
        ids.push_back(lobby->ownId);
    for (size_t i = 0; i < lobbies.size(); ++i) {
        TestLobbyScreen& lobby = *lobbies[i];
        SCOPED_TRACE(racers[i].login);
        EXPECT_TRUE(lobby.connected);
        EXPECT_TRUE(lobby.serverInformations);
        EXPECT_EQ(lobby.serverName, options.name);
        EXPECT_EQ(lobby.protocolVersion, "20150806");
        EXPECT_EQ(lobby.ownLogin, racers[i].login);
        // Those admitted before come with the admission, in its map ...
        EXPECT_EQ(lobby.authPlayers.size(), i);
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ(lobby.authPlayers.count(ids[j]), 1u);
        EXPECT_TRUE(ownFirstThenAscending(lobby.mirrorAtAuth, lobby.ownId));
        EXPECT_EQ(lobby.mirrorAtAuth.size(), i + 1);
    }
    ASSERT_TRUE(runFrames(
        [&] {
            for (size_t i = 0; i < lobbies.size(); ++i) {
                if (lobbies[i]->joined.size() < lobbies.size() - 1 - i)
                    return false;
            }
            return true;
        },
        15s, frameLobbies));
    for (size_t i = 0; i < lobbies.size(); ++i) {
        TestLobbyScreen& lobby = *lobbies[i];
        SCOPED_TRACE(racers[i].login);
        // ... those admitted after are announced as joining, already in the
        // mirror when the screen hears of them.
        ASSERT_EQ(lobby.joined.size(), lobbies.size() - 1 - i);
        for (size_t j = 0; j < lobby.joined.size(); ++j) {
            EXPECT_EQ(lobby.joined[j].first, ids[i + 1 + j]);
            EXPECT_EQ(lobby.joined[j].second, racers[i + 1 + j].login);
            EXPECT_TRUE(lobby.joinedInMirror[j]);
        }
        EXPECT_EQ(playerIds(*lobby.handler()->getGameLogic()).size(), racers.size());
    }

    // The seed.
    ASSERT_TRUE(runFrames(
        [&] {
            return std::all_of(lobbies.begin(), lobbies.end(), [](auto& l) { return l->gameStarted; });
        },
        30s, frameLobbies))
        << server.log();
    for (auto& lobby : lobbies)
        EXPECT_EQ(lobby->seed, lobbies.front()->seed);

    // The race screens take the handlers over.
    std::vector<std::unique_ptr<TestGameScreen>> screens;
    for (size_t i = 0; i < lobbies.size(); ++i) {
        const int seed = lobbies[i]->seed;
        screens.push_back(std::make_unique<TestGameScreen>(lobbies[i]->takeHandler(), seed, racers[i].driver));
    }
    lobbies.clear(); // a lobby screen that handed its handler over leaves it alone

    const auto raceStart = Clock::now();
    const bool finished = runFrames(
        [&] {
            return std::all_of(screens.begin(), screens.end(), [](auto& s) { return s->seeds.size() >= 2; });
        },
        150s,
        [&](float dt) {
            for (auto& screen : screens)
                screen->frame(dt);
        });
    const double raceSeconds = std::chrono::duration<double>(Clock::now() - raceStart).count();
    ASSERT_TRUE(finished) << "the race did not end within the time\n" << server.log();
    EXPECT_TRUE(server.alive());

    for (size_t i = 0; i < screens.size(); ++i) {
        TestGameScreen& screen = *screens[i];
        SCOPED_TRACE(racers[i].login);
        double last = 0.0;
        for (const auto& entry : screen.lastCorrections[0])
            last = std::max(last, entry.second);
        const std::vector<int>& bonuses = screen.bonusCounts[0];
        std::printf("%s: race of %.1f s, %llu corrections, mean %.2f, largest %.2f, last %.2f, "
                    "bonuses created %d taken %d used %d, mines %d, track %016llx\n",
                    racers[i].login.c_str(), raceSeconds,
                    static_cast<unsigned long long>(screen.correctionCounts[0]), screen.meanCorrections[0],
                    screen.maxCorrections[0], last, bonuses[0], bonuses[1], bonuses[2], bonuses[3],
                    static_cast<unsigned long long>(screen.trackHashes[0]));

        // Same track everywhere, raced for real.
        EXPECT_NE(screen.trackHashes[0], 0u);
        EXPECT_EQ(screen.trackHashes[0], screens.front()->trackHashes[0]);
        EXPECT_TRUE(screen.racesSeenRacing[0]);
        // The mirror kept every ship close to where the server had it, up to
        // the last position of the race. Over a lossy link the inputs reach
        // the server late and the mirror's ship may now and then fall where
        // the server's did not, so only the mean is held there.
        EXPECT_GT(screen.correctionCounts[0], 0u);
        EXPECT_LT(screen.meanCorrections[0], MeanCorrection);
        if (!lossy) {
            EXPECT_LT(screen.maxCorrections[0], LargestCorrection);
            for (const auto& [id, error] : screen.lastCorrections[0]) {
                SCOPED_TRACE("ship " + std::to_string(id));
                EXPECT_LT(error, LastCorrection);
            }
        }
        // The server's bonuses reached every mirror, each of them once. The
        // server places a bonus pattern on one new chunk in four, by its own
        // draws, so a short race now and then has none at all. Over a lossy
        // link a race message that is sent again and again can come in with
        // the next race's start, and the race screen starts the next race
        // before the race events are applied: the counts may then differ.
        if (bonuses[0] == 0)
            std::printf("%s: the server placed no bonus in this race\n", racers[i].login.c_str());
        if (!lossy) {
            EXPECT_EQ(bonuses, screens.front()->bonusCounts[0]);
        }
        // The race ended on the server because the ships standing still were
        // left behind; each mirror saw them go too.
        for (size_t j = 1; j < racers.size(); ++j) {
            const auto& died = screen.diedPlayers[0];
            EXPECT_NE(std::find(died.begin(), died.end(), static_cast<int>(ids[j])), died.end())
                << racers[j].login << " did not die in the mirror";
        }

        // The next race: same seed, same track, same players in a fresh mirror.
        EXPECT_EQ(screen.seeds[1], screens.front()->seeds[1]);
        ASSERT_NE(screen.game(), nullptr);
        EXPECT_EQ(screen.game()->trackHash(), screens.front()->game()->trackHash());
        IGameLogic* next = screen.handler()->getGameLogic();
        EXPECT_EQ(screen.game()->logic(), next);
        const std::vector<int> order = playerIds(*next);
        EXPECT_EQ(order.size(), racers.size());
        EXPECT_TRUE(ownFirstThenAscending(order, ids[i]));
    }
}

// Ends the process with a message when it is not destroyed in time.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds timeout, const char* message)
        : _thread([this, timeout, message] {
              const auto deadline = Clock::now() + timeout;
              while (!_finished && Clock::now() < deadline)
                  std::this_thread::sleep_for(50ms);
              if (!_finished) {
                  std::fprintf(stderr, "%s\n", message);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        _finished = true;
        _thread.join();
    }

private:
    std::atomic<bool> _finished{false};
    std::thread _thread;
};

class OnlineRace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ServerProcess::serverPath().empty())
            GTEST_SKIP() << "bin/server is not built";
    }
};

} // namespace

TEST_F(OnlineRace, ThreeClientsRaceFollowTheServerAndReachTheNextRace)
{
    raceOnce({{"alice", followTrack}, {"bob", standStill}, {"carol", standStill}}, false);
}

TEST_F(OnlineRace, RaceCompletesOverALossyLink)
{
    raceOnce({{"dora", followTrack}, {"emil", standStill}}, true);
}

// Sends from the main thread while it holds the mirror's player lock (as a
// race controller may, inside a pass), while the network thread handles
// players joining and leaving (logic mutex, then the player lock). The
// connection must not hold its host's lock across those handlers, or the
// two threads wait for each other.
TEST_F(OnlineRace, SendingUnderThePlayerLockWhilePlayersComeAndGo)
{
    ServerProcess::Options options;
    options.minPlayerCount = 10; // no race starts
    ServerProcess server(options);
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.waitUntilListening(15s)) << server.log();

    // Should the two threads wait for each other, nothing else would end the
    // test: report it and leave.
    Watchdog watchdog(30s, "main and network thread are waiting for each other");

    TestLobbyScreen anchor("anchor", "127.0.0.1", server.port());
    // A server that needs no token admits one that brings a token as well.
    anchor.setToken("join-token");
    std::unique_ptr<TestLobbyScreen> visitor;
    int visits = 0;
    const int wanted = 4;
    Clock::duration slowestLeave{};
    const bool done = runFrames(
        [&] { return visits >= wanted && anchor.left.size() >= static_cast<size_t>(wanted); }, 20s,
        [&](float) {
            anchor.frame();
            if (anchor.authSucceeded) {
                // Half of every frame inside the pass, so the network thread's
                // roster changes meet it.
                anchor.handler()->getGameLogic()->getPlayerManager()->forEachPlayer([&](IPlayer&) {
                    const auto until = Clock::now() + 8ms;
                    while (Clock::now() < until) {
                        anchor.handler()->getClient().sendMovement(0.1f, 0.2f, 0.0f, 0.0f);
                        std::this_thread::sleep_for(200us);
                    }
                });
                if (!visitor && visits < wanted)
                    visitor = std::make_unique<TestLobbyScreen>("visitor" + std::to_string(visits), "127.0.0.1",
                                                                server.port());
            }
            if (visitor) {
                visitor->frame();
                if (visitor->authSucceeded) {
                    // Leaving the lobby: the handler closes the connection and
                    // ends its thread.
                    const auto start = Clock::now();
                    visitor.reset();
                    slowestLeave = std::max(slowestLeave, Clock::now() - start);
                    ++visits;
                }
            }
        });
    ASSERT_TRUE(done) << "visits " << visits << ", left " << anchor.left.size() << "\n" << server.log();
    const auto slowestMs = std::chrono::duration_cast<std::chrono::milliseconds>(slowestLeave).count();
    std::printf("slowest destruction of a connected handler: %lld ms\n", static_cast<long long>(slowestMs));
    // One poll period plus the connection's 300 ms of shutdown at most; the
    // bound only guards against a hang.
    EXPECT_LT(slowestMs, 1500);
    EXPECT_GE(anchor.joined.size(), static_cast<size_t>(wanted));
    // The mirror changes on the network thread before the event is queued,
    // so a visitor whose departure came in before the anchor dispatched its
    // join is already gone from the mirror again; any other joined visitor
    // must be in it.
    for (size_t j = 0; j < anchor.joined.size(); ++j) {
        const uint32_t id = anchor.joined[j].first;
        const bool leftSince = std::find(anchor.left.begin(), anchor.left.end(), id) != anchor.left.end();
        EXPECT_TRUE(anchor.joinedInMirror[j] || leftSince) << anchor.joined[j].second;
    }
    for (bool gone : anchor.leftGoneFromMirror)
        EXPECT_TRUE(gone);
    EXPECT_EQ(playerIds(*anchor.handler()->getGameLogic()),
              std::vector<int>{static_cast<int>(anchor.ownId)});

    // A login already in use is refused, and the refusal reaches the screen.
    TestLobbyScreen twin("anchor", "127.0.0.1", server.port());
    ASSERT_TRUE(runFrames([&] { return twin.authError >= 0 || twin.authSucceeded; }, 15s,
                          [&](float) { twin.frame(); anchor.frame(); }));
    EXPECT_EQ(twin.authError, 1);
    EXPECT_FALSE(twin.authSucceeded);
    EXPECT_TRUE(playerIds(*twin.handler()->getGameLogic()).empty());
}

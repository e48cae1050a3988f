// The client network handler without a game server: its thread's life, the
// mirror's player list, and the race messages it turns into events.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "IBonus.h"
#include "IGameLogic.h"
#include "IGameLogicListener.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "NetworkRecords.h"
#include "Runtime/Lobby.h"
#include "Runtime/NetworkHandler.h"
#include "TestDoubles.h"
#include "UnresolvableHost.h"

namespace
{

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A UDP port that is bound but never answers.
class SilentPort
{
public:
    SilentPort()
    {
        _fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(_fd); }
    uint16_t port() const { return _port; }

private:
    int _fd = -1;
    uint16_t _port = 0;
};

// Records the connection outcome and what the mirror held at each event.
class Screen : public LobbyEventHandler
{
public:
    explicit Screen(NetworkHandler* handler = nullptr) : handler(handler) {}

    NetworkHandler* handler;
    std::vector<std::string> calls;
    std::vector<int> mirrorAtAuth;
    uint32_t idAtAuth = 0;
    std::vector<int> mirrorAtJoin;
    std::vector<int> mirrorAtLeave;

    void onConnected() override { calls.push_back("connected"); }
    void onConnectionFailed() override { calls.push_back("connectionFailed"); }
    void onDisconnected() override { calls.push_back("disconnected"); }
    void onGameStarted(int seed) override { calls.push_back("gameStarted " + std::to_string(seed)); }
    void onAuthSuccess(const std::map<uint32_t, std::string>&) override
    {
        calls.push_back("authSuccess");
        mirrorAtAuth = playerIds(*handler->getGameLogic());
        idAtAuth = handler->getPlayerId();
    }
    void onPlayerJoined(uint32_t id, const std::string&) override
    {
        calls.push_back("joined " + std::to_string(id));
        mirrorAtJoin = playerIds(*handler->getGameLogic());
    }
    void onPlayerLeft(uint32_t id) override
    {
        calls.push_back("left " + std::to_string(id));
        mirrorAtLeave = playerIds(*handler->getGameLogic());
    }
};

class Listener : public IGameLogicListener
{
public:
    std::vector<std::string> events;
    void onCountdown(int) override {}
    void onBonusCreated(const IBonus& b) override { events.push_back("bonusCreated " + std::to_string(b.getId())); }
    void onBonusRemoved(const IBonus&) override { events.push_back("bonusRemoved"); }
    void onPlayerTookBonus(const IPlayer& p, const IBonus& b) override
    {
        events.push_back("took " + std::to_string(p.getId()) + " " + std::to_string(b.getId()));
    }
    void onPlayerUsedBonus(const IPlayer& p, const IBonus& b) override
    {
        events.push_back("used " + std::to_string(p.getId()) + " " + std::to_string(b.getId()));
    }
    void onMineSpawned(const Mine&) override { events.push_back("mineSpawned"); }
    void onMineCollision(const IPlayer&, const Mine&) override { events.push_back("mineCollision"); }
    void onMineRemoved(const Mine&) override { events.push_back("mineRemoved"); }
    void onPlayerDied(const IPlayer&) override {}
    void onChunkRemoved(unsigned) override {}
    void onPlayerFell(const IPlayer&, const Movement&) override { events.push_back("fell"); }
    void onPlayerFinished(const IPlayer&) override {}
    void onPlayersCollided(const IPlayer&, const IPlayer&) override {}
    void onGameStarted() override { events.push_back("gameStarted"); }
};

} // namespace

TEST(NetworkHandlerLife, DestroyedWithoutConnectReturnsAtOnce)
{
    const auto start = Clock::now();
    {
        NetworkHandler handler("solo");
        EXPECT_FALSE(handler.isRunning());
        EXPECT_NE(handler.getGameLogic(), nullptr);
        EXPECT_EQ(handler.getGameLogic()->getState(), IGameLogic::Created);
        EXPECT_FALSE(handler.getGameLogic()->isAuthoritative());
    }
    // No thread to wait for: only a hang would take long, a busy machine
    // must not fail this.
    EXPECT_LT(millisecondsSince(start), 1000);
}

// A stop that comes before the thread has run at all must not be lost, and
// a stop during the connection attempts ends within one poll period and the
// connection's shutdown; neither may wait for the attempts to run out.
TEST(NetworkHandlerLife, DestroyedRightAfterConnectDoesNotHang)
{
    SilentPort silent;
    long long worst = 0;
    for (int delayMs : {0, 0, 0, 1, 20, 120}) {
        const auto created = Clock::now();
        auto* handler = new NetworkHandler("quick");
        handler->connect("127.0.0.1", silent.port());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto start = Clock::now();
        delete handler;
        const long long took = millisecondsSince(start);
        worst = std::max(worst, took);
        (void)created;
    }
    std::printf("slowest destruction after connect: %lld ms\n", worst);
    // One period (50 ms) plus the connection's shutdown (300 ms) is the
    // design; the bound only guards against waiting for the 6 s of attempts.
    EXPECT_LT(worst, 1500);
}

TEST(NetworkHandlerLife, HostThatDoesNotResolveStillReportsConnectionFailed)
{
    NetworkHandler handler("lost");
    Screen screen(&handler);
    handler.connect(UNRESOLVABLE_HOST, 7896);
    const auto start = Clock::now();
    while (screen.calls.empty() && millisecondsSince(start) < 10000) {
        handler.dispatchLobbyEvents(screen);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(screen.calls, std::vector<std::string>{"connectionFailed"});
}

TEST(NetworkHandlerLife, ServerThatNeverAnswersReportsConnectionFailed)
{
    SilentPort silent;
    NetworkHandler handler("patient");
    Screen screen(&handler);
    handler.connect("127.0.0.1", silent.port());
    const auto start = Clock::now();
    while (screen.calls.empty() && millisecondsSince(start) < 15000) {
        handler.dispatchLobbyEvents(screen);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(screen.calls, std::vector<std::string>{"connectionFailed"});
    // The thread keeps polling until the handler is destroyed.
    EXPECT_TRUE(handler.isRunning());
}

// The lobby handler changes the mirror before it queues the event, so a
// screen handling the event finds the new list; own id first, then the
// others in ascending order.
TEST(NetworkHandlerMirror, PlayerListFollowsTheLobbyMessages)
{
    NetworkHandler handler("me");
    Screen screen(&handler);
    Lobby lobby(&handler);

    lobby.onAuthSuccess(7, {{3, "carl"}, {1, "anna"}});
    lobby.onPlayerJoined(5, "eve");
    lobby.onPlayerLeft(1);
    lobby.onGameStartCountdown(5);
    lobby.onGameEndCountdown(5);
    lobby.onGameStarted(99);
    lobby.dispatchEvents(screen);

    EXPECT_EQ(screen.calls, (std::vector<std::string>{"authSuccess", "joined 5", "left 1", "gameStarted 99"}));
    // By the time the main thread dispatches, all three changes are in.
    EXPECT_EQ(screen.mirrorAtAuth, (std::vector<int>{7, 3, 5}));
    EXPECT_EQ(screen.idAtAuth, 7u);
    EXPECT_EQ(playerIds(*handler.getGameLogic()), (std::vector<int>{7, 3, 5}));
    handler.getGameLogic()->getPlayerManager()->applyToPlayer(
        7, [](IPlayer& p) { EXPECT_EQ(p.getName(), "me"); });
}

TEST(NetworkHandlerMirror, AuthSuccessOrdersOwnPlayerFirstThenAscendingIds)
{
    NetworkHandler handler("me");
    Screen screen(&handler);
    Lobby lobby(&handler);
    lobby.onAuthSuccess(7, {{3, "carl"}, {1, "anna"}, {4000000000u, "big"}});
    lobby.dispatchEvents(screen);
    // Ascending as the server's unsigned ids, even where a race id (a
    // signed int) turns negative.
    EXPECT_EQ(screen.mirrorAtAuth, (std::vector<int>{7, 1, 3, static_cast<int>(4000000000u)}));
    EXPECT_EQ(handler.getPlayerId(), 7u);
    EXPECT_EQ(handler.getLogin(), "me");
}

TEST(NetworkHandlerMirror, JoinAndLeaveAreInTheMirrorBeforeTheirEvents)
{
    NetworkHandler handler("me");
    Screen screen(&handler);
    Lobby lobby(&handler);
    lobby.onAuthSuccess(2, {});
    lobby.dispatchEvents(screen);
    lobby.onPlayerJoined(9, "ivy");
    lobby.dispatchEvents(screen);
    EXPECT_EQ(screen.mirrorAtJoin, (std::vector<int>{2, 9}));
    lobby.onPlayerLeft(9);
    lobby.dispatchEvents(screen);
    EXPECT_EQ(screen.mirrorAtLeave, (std::vector<int>{2}));
}

// The race messages as the connection hands them over, through the race
// queue, onto the mirror.
TEST(NetworkHandlerMirror, RaceMessagesReachTheMirrorThroughTheQueue)
{
    NetworkHandler handler("me");
    Screen screen(&handler);
    Lobby lobby(&handler);
    Listener listener;
    lobby.onAuthSuccess(7, {{3, "carl"}});
    lobby.dispatchEvents(screen);
    IGameLogic* logic = handler.getGameLogic();
    logic->addListener(&listener);
    logic->generateTrack(77);

    handler.onWarmUpTime(0);
    const glm::quat turned(0.0f, 0.0f, 1.0f, 0.0f);
    handler.onPlayerInformations(3, 1, Network::Movement(glm::vec3(10, 20, 30), turned, glm::vec3(1, 2, 3)),
                                 Network::MovementFactor(-0.5f, 0.75f, 0.125f));
    handler.onBonusCreated(70, 0, Network::Position(glm::vec3(1, 1, 1), turned), 2);
    handler.onBonusRemoved(70);     // no event
    handler.onBonusTaken(70, 7);
    handler.onBonusUsed(12345, 7);  // the bonus id is not carried
    handler.onMineSpawned(40, Network::Position(glm::vec3(2, 2, 2), turned), 2);
    handler.onMineCollision(40, 3);
    handler.onPlayerFallen(3);      // no event: the mirror sees falls itself
    EXPECT_TRUE(listener.events.empty()) << "nothing is applied before the drain";

    handler.applyGameEvents();
    EXPECT_EQ(logic->getState(), IGameLogic::Racing);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"gameStarted", "bonusCreated 70", "took 7 70", "used 7 70",
                                        "mineSpawned", "mineRemoved"}));
    logic->getPlayerManager()->applyToPlayer(3, [&](IPlayer& p) {
        EXPECT_EQ(p.getMovement().position, glm::vec3(10, 20, 30));
        EXPECT_EQ(p.getMovement().orientation, turned);
        EXPECT_EQ(p.getMovement().velocity, glm::vec3(1, 2, 3));
        EXPECT_EQ(p.getRank(), 1);
        EXPECT_FLOAT_EQ(p.getControls().getTurn(), -0.5f);
        EXPECT_FLOAT_EQ(p.getControls().getThrust(), 0.75f);
        EXPECT_FLOAT_EQ(p.getControls().getBrake(), 0.125f);
        EXPECT_FLOAT_EQ(p.getControls().getPitch(), 0.0f);
    });
    logic->getPlayerManager()->applyToPlayer(7, [&](IPlayer& p) { EXPECT_EQ(p.countEffects(1), 1u); });
    logic->removeListener(&listener);
}

TEST(NetworkHandlerMirror, ResetGameLogicKeepsPlayersAndListenersInAFreshLogic)
{
    NetworkHandler handler("me");
    Screen screen(&handler);
    Lobby lobby(&handler);
    Listener listener;
    lobby.onAuthSuccess(7, {{3, "carl"}, {1, "anna"}});
    lobby.dispatchEvents(screen);
    IGameLogic* before = handler.getGameLogic();
    before->addListener(&listener);
    before->generateTrack(5);
    before->start(0);
    ASSERT_EQ(before->getState(), IGameLogic::Racing);
    listener.events.clear();

    handler.resetGameLogic();
    IGameLogic* after = handler.getGameLogic();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getState(), IGameLogic::Created);
    EXPECT_EQ(after->getTrack(), nullptr);
    EXPECT_FALSE(after->isAuthoritative());
    EXPECT_EQ(playerIds(*after), (std::vector<int>{7, 1, 3}));

    // The listener moved over with the players, and the race queue feeds the
    // new logic.
    after->generateTrack(6);
    handler.onWarmUpTime(2);
    handler.applyGameEvents();
    EXPECT_EQ(after->getState(), IGameLogic::WarmUp);
    EXPECT_EQ(listener.events, std::vector<std::string>{"gameStarted"});
    after->removeListener(&listener);
}

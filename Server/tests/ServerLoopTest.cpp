// The server's loop in this process, pass by pass with chosen time steps,
// against bots on loopback: lobby timing and race hand-over in seconds of
// loop time rather than of waiting.
#include "Bot.h"
#include "GameLogic.h"
#include "IPlayerManager.h"
#include "LobbyServer.h"
#include "NetworkHandler.h"
#include "ServerConfig.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

namespace
{
class ServerLoop : public ::testing::Test
{
protected:
    void startServer(const std::string& text)
    {
        const std::string path = userDataPath(
            std::string("loop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf",
            "KorvaneServer");
        std::ofstream(path) << text;
        config = std::make_unique<ServerConfig>(path);
        ASSERT_TRUE(config->load());
        handler = std::make_unique<NetworkHandler>(new GameLogic(true, false), config.get());
        ASSERT_TRUE(handler->start(0));
    }

    Bot& addBot(const std::string& login, bool autoReady = true)
    {
        BotOptions options;
        options.login = login;
        options.autoReady = autoReady;
        options.driving = BotOptions::Driving::Idle;
        bots.push_back(std::make_unique<Bot>(options));
        EXPECT_TRUE(bots.back()->connect("127.0.0.1", handler->getPort()));
        return *bots.back();
    }

    // One loop pass of `dt` seconds, after a moment for the bots to talk.
    void pass(float dt = 0.01f)
    {
        std::this_thread::sleep_for(2ms);
        handler->onTimeout(dt);
    }

    // Passes until the bot has `n` events of the kind (or a real-time limit).
    bool passUntil(Bot& bot, BotEvent::Kind kind, std::size_t n = 1, float dt = 0.01f)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end)
        {
            if (bot.count(kind) >= n)
                return true;
            pass(dt);
        }
        return false;
    }

    void admit(Bot& bot) { ASSERT_TRUE(passUntil(bot, BotEvent::AuthSuccess)) << bot.login(); }

    // Passes until the server holds `n` players; the last pass is the one
    // that admitted the last of them.
    bool passUntilPlayers(std::size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end)
        {
            pass();
            if (handler->getGameLogic()->getPlayerManager()->getPlayerCount() >= n)
                return true;
        }
        return false;
    }

    LobbyServer::State lobbyState() { return handler->getLobby().getState(); }
    GameLogic::State raceState() { return handler->getGameLogic()->getState(); }

    void TearDown() override
    {
        bots.clear();
        handler.reset();
    }

    std::unique_ptr<ServerConfig> config;
    std::unique_ptr<NetworkHandler> handler;
    std::vector<std::unique_ptr<Bot>> bots;
};
} // namespace

TEST_F(ServerLoop, NewcomerDuringTheCountdownHearsWhatRemains)
{
    startServer("[Game]\nMinPlayerCount=2\nSecondsBeforeGameStart=5\n");
    Bot& alice = addBot("alice");
    admit(alice);
    for (int i = 0; i < 20; ++i)
        pass();
    EXPECT_EQ(lobbyState(), LobbyServer::Waiting);

    Bot& bob = addBot("bob");
    admit(bob);
    pass(); // Ready
    pass(); // CountingDown, countdown sent
    EXPECT_EQ(lobbyState(), LobbyServer::CountingDown);
    pass(1.0f);
    pass(1.0f);

    Bot& carol = addBot("carol");
    admit(carol);
    ASSERT_TRUE(passUntil(carol, BotEvent::GameStartCountdown));
    EXPECT_EQ(carol.events(BotEvent::GameStartCountdown)[0].a, 3);
    ASSERT_TRUE(passUntil(alice, BotEvent::GameStartCountdown));
    EXPECT_EQ(alice.events(BotEvent::GameStartCountdown)[0].a, 5);
    // Admitted while the lobby waited: no countdown of its own.
    EXPECT_EQ(alice.count(BotEvent::GameStartCountdown), 1u);
}

TEST_F(ServerLoop, CountdownThatLosesPlayersEndsInWaiting)
{
    startServer("[Game]\nMinPlayerCount=2\nSecondsBeforeGameStart=3\n");
    Bot& alice = addBot("alice");
    Bot& bob = addBot("bob");
    admit(alice);
    admit(bob);
    ASSERT_TRUE(passUntil(alice, BotEvent::GameStartCountdown));
    bob.disconnect();
    ASSERT_TRUE(passUntil(alice, BotEvent::PlayerLeft));
    EXPECT_EQ(lobbyState(), LobbyServer::CountingDown); // the countdown goes on
    for (int i = 0; i < 4; ++i)
        pass(1.0f);
    EXPECT_EQ(lobbyState(), LobbyServer::Waiting);
    EXPECT_EQ(raceState(), GameLogic::Created);
    for (int i = 0; i < 10; ++i)
        pass();
    EXPECT_EQ(alice.count(BotEvent::GameStarted), 0u);
}

TEST_F(ServerLoop, ZeroSecondsStartsOnTheFollowingUpdate)
{
    // MinPlayerCount 0 counts as 1.
    startServer("[Game]\nMinPlayerCount=0\nSecondsBeforeGameStart=0\n");
    EXPECT_EQ(lobbyState(), LobbyServer::Waiting);
    pass();
    EXPECT_EQ(lobbyState(), LobbyServer::Waiting); // nobody yet

    Bot& alice = addBot("alice");
    ASSERT_TRUE(passUntilPlayers(1));
    EXPECT_EQ(lobbyState(), LobbyServer::Ready); // in the admitting pass
    pass();
    EXPECT_EQ(lobbyState(), LobbyServer::CountingDown);
    pass();
    EXPECT_EQ(lobbyState(), LobbyServer::Start);
    // The race was started in the same pass; its track is prepared off the loop.
    EXPECT_TRUE(handler->raceUnderWay());
    ASSERT_TRUE(passUntil(alice, BotEvent::GameStarted));
    EXPECT_EQ(raceState(), GameLogic::TrackReady);
    EXPECT_EQ(alice.events(BotEvent::GameStarted)[0].a, handler->getGameLogic()->getSeed());
}

TEST_F(ServerLoop, RaceWaitsForReadyButNotForever)
{
    startServer("[Game]\nMinPlayerCount=2\nSecondsBeforeGameStart=0\n");
    Bot& alice = addBot("alice");
    Bot& bob = addBot("bob", false); // never reports ready
    admit(alice);
    admit(bob);
    ASSERT_TRUE(passUntil(bob, BotEvent::GameStarted));
    for (int i = 0; i < 50; ++i)
        pass();
    EXPECT_EQ(raceState(), GameLogic::TrackReady);

    // In loop time the race starts after the ready time-out anyway.
    int seconds = 0;
    while (raceState() == GameLogic::TrackReady && seconds < 40)
    {
        pass(1.0f);
        ++seconds;
    }
    EXPECT_GE(seconds, 29);
    EXPECT_LE(seconds, 31);
    EXPECT_EQ(raceState(), GameLogic::WarmUp);
    ASSERT_TRUE(passUntil(alice, BotEvent::WarmUpTime));
    EXPECT_EQ(alice.events(BotEvent::WarmUpTime)[0].a, 5);
}

TEST_F(ServerLoop, RacingServerSaysSoAndEndedRaceIsReplacedInTheSamePass)
{
    startServer("[Game]\nMinPlayerCount=2\nMaxPlayerCount=2\nSecondsBeforeGameStart=0\n");
    Bot& alice = addBot("alice");
    Bot& bob = addBot("bob");
    admit(alice);
    admit(bob);
    const auto aliceId = *alice.ownId();
    ASSERT_TRUE(passUntil(alice, BotEvent::WarmUpTime));
    const IGameLogic* firstRace = handler->getGameLogic();
    while (raceState() != GameLogic::Racing)
        pass(0.1f);

    BotOptions lateOptions;
    lateOptions.login = "late";
    bots.push_back(std::make_unique<Bot>(lateOptions));
    Bot& late = *bots.back();
    ASSERT_TRUE(late.connect("127.0.0.1", handler->getPort()));
    ASSERT_TRUE(passUntil(late, BotEvent::ServerInformations));
    EXPECT_TRUE(late.events(BotEvent::ServerInformations)[0].inGame);
    EXPECT_TRUE(passUntil(late, BotEvent::Disconnected));

    // bob leaves: one racer is left, so the race ends, and the same pass
    // replaces it with a fresh one that keeps alice.
    bob.disconnect();
    for (int i = 0; i < 500 && handler->getGameLogic() == firstRace; ++i)
        pass();
    ASSERT_NE(handler->getGameLogic(), firstRace);
    EXPECT_EQ(raceState(), GameLogic::Created);
    EXPECT_EQ(lobbyState(), LobbyServer::CountingDown);
    EXPECT_EQ(handler->getGameLogic()->getPlayerManager()->getPlayerCount(), 1u);
    EXPECT_TRUE(handler->getGameLogic()->getPlayerManager()->applyToPlayer(static_cast<int>(aliceId), [](IPlayer&) {}));
    ASSERT_TRUE(passUntil(alice, BotEvent::GameEndCountdown));
    EXPECT_EQ(alice.events(BotEvent::GameEndCountdown)[0].a, 0);
}

TEST_F(ServerLoop, NoRoomRefusesEveryone)
{
    for (const char* max : {"0", "-2"})
    {
        startServer(std::string("[Game]\nMaxPlayerCount=") + max + "\n");
        Bot& alice = addBot("alice");
        ASSERT_TRUE(passUntil(alice, BotEvent::AuthError)) << max;
        EXPECT_EQ(alice.events(BotEvent::AuthError)[0].a, 0) << max;
        EXPECT_EQ(alice.events(BotEvent::ServerInformations).at(0).a, 0) << max;
        TearDown();
    }
}

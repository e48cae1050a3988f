// The same race online, in the real window (Xvfb): the real dedicated
// server on loopback, one bot driving with the autopilot, and this client's
// race controller mirroring the server's race in the game scene.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "Bot.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "RaceSceneDriver.h"
#include "Runtime/NetworkHandler.h"
#include "Scene/Game.h"
#include "Scene/GraphicPlayer.h"
#include "ServerProcess.h"
#include "Shell/Application.h"
#include "TestDoubles.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Frames of real time, about 60 a second, until `done` or the time is up.
template <class Frame, class Done>
bool runFrames(std::chrono::seconds timeout, Frame frame, Done done)
{
    const auto deadline = Clock::now() + timeout;
    auto last = Clock::now();
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_until(last + 16ms);
        const auto now = Clock::now();
        frame(std::min(0.1f, std::chrono::duration<float>(now - last).count()));
        last = now;
    }
    return true;
}

TEST(OnlineRaceScene, TheBotsShipFollowsTheServersRace)
{
    Logger logger("client", "Korvane");
    ServerProcess::Options options;
    options.minPlayerCount = 2;
    options.secondsBeforeGameStart = 1;
    ServerProcess server(options);
    ASSERT_TRUE(server.started()) << "bin/server is missing";
    ASSERT_TRUE(server.waitUntilListening(15s)) << server.log();

    KorvaneBot::BotOptions botOptions;
    botOptions.login = "bot";
    botOptions.recordPositions = false;
    KorvaneBot::Bot bot(botOptions);
    ASSERT_TRUE(bot.connect("127.0.0.1", server.port()));

    Application application;
    application.createSceneManagers();
    auto driver = std::make_unique<RaceSceneDriver>(application);
    TestLobbyScreen lobby("tester", "127.0.0.1", server.port());
    ASSERT_TRUE(runFrames(30s, [&](float) { lobby.frame(); }, [&] { return lobby.gameStarted; })) << server.log();
    NetworkHandler* handler = lobby.takeHandler();
    ASSERT_NE(handler, nullptr);
    const std::optional<std::uint32_t> botId = bot.ownId();
    ASSERT_TRUE(botId.has_value());

    driver->loadOnline(handler, static_cast<unsigned>(lobby.seed));
    Game& game = driver->game();
    EXPECT_EQ(game.getPlayerId(0), handler->getPlayerId());
    ASSERT_EQ(game.getPlayerCount(), 2u);
    ASSERT_EQ(game.getObjectManager().count("Player"), 2u);
    driver->chase(*botId);

    // Race until the bot's ship has come several chunks down the track,
    // checking every frame that its ship stands where the mirror has it.
    IGameLogic& mirror = *game.getGameLogic();
    int botChunk = 0;
    int frames = 0;
    double worstGap = 0.0;
    const bool reached = runFrames(
        90s,
        [&](float dt) {
            driver->frame(dt);
            glm::vec3 mirrored(0.0f);
            if (!mirror.getPlayerManager()->applyToPlayer(static_cast<int>(*botId), [&](IPlayer& player) {
                    mirrored = player.getMovement().position;
                }))
                return;
            game.getObjectManager().apply("Player", *botId, [&](IObject& object) {
                const Ogre::Vector3 shown = static_cast<GraphicPlayer&>(object).getOuterNode()->getPosition();
                worstGap = std::max(worstGap, static_cast<double>(shown.distance(
                                                  Ogre::Vector3(mirrored.x, mirrored.y, mirrored.z))));
            });
            if (const TrackChunk* chunk = mirror.getTrack()->findChunk(mirrored))
                botChunk = std::max(botChunk, chunk->getId());
            ++frames;
        },
        [&] { return botChunk >= 4; });
    EXPECT_TRUE(reached) << "the bot's ship got to chunk " << botChunk << " in " << frames << " frames\n"
                         << server.log();
    EXPECT_TRUE(game.isReady()) << "the server started the race for both";
    EXPECT_LT(worstGap, 1e-3) << "the ship is drawn where the mirror has it";
    EXPECT_GT(game.getObjectManager().count("TrackChunk"), 0u);
    if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOTS"))
        driver->saveScreenshot(std::string(keep) + "/race-online.png");

    // The controller goes first: its objects remove themselves by name.
    driver.reset();
    delete handler;
    bot.disconnect();
}
}  // namespace

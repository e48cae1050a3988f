// The race screen online, under Xvfb: the real lobby hands the connection
// to the real race screen, against the real server on loopback with a bot
// as the other player.
#include <chrono>
#include <memory>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "Bot.h"
#include "IGameLogic.h"
#include "RaceClient.h"
#include "Scene/Game.h"
#include "Screens/GameScreen.h"
#include "Screens/LobbyScreen.h"
#include "ServerProcess.h"
#include "Shell/StateManager.h"

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

TEST(OnlineRaceScreen, RacesTheServersSeedAndNeitherPausesNorRestartsOnItsOwn)
{
    ServerProcess server;
    server.writeConfig("[Game]\nMinPlayerCount=2\nMaxPlayerCount=4\nSecondsBeforeGameStart=1\n");
    ASSERT_TRUE(server.startOnFreePort());
    const auto port = static_cast<uint16_t>(*server.runningPort());

    RaceClient client;
    StateParams visit;
    visit["Login"] = new StateParam;
    visit["Login"]->set<std::string>("alice");
    visit["Host"] = new StateParam;
    visit["Host"]->set<std::string>("127.0.0.1");
    visit["Port"] = new StateParam;
    visit["Port"]->set<uint16_t>(port);
    client.screens().pushState(client.screens().getState("LobbyScreen"), visit);
    auto* lobby = dynamic_cast<LobbyScreen*>(client.screens().getState("LobbyScreen"));
    ASSERT_TRUE(client.pumpUntil([&] { return lobby->getNetworkHandler() != nullptr; }, 10s));

    BotOptions options;
    options.login = "bob";
    options.driving = BotOptions::Driving::None;
    Bot bob(options);
    ASSERT_TRUE(bob.connect("127.0.0.1", port));
    GameScreen& race = client.race();
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("GameScreen") && race.isRaceStarted(); }, 60s))
        << server.output();
    const std::optional<BotEvent> started = bob.waitFor(BotEvent::GameStarted, 5s);
    ASSERT_TRUE(started);
    EXPECT_EQ(race.getSeed(), static_cast<unsigned>(started->a)) << "the server's track";
    EXPECT_EQ(lobby->getNetworkHandler(), nullptr) << "the race screen owns the connection";
    EXPECT_EQ(race.getPlayerCount(), 1u);
    EXPECT_EQ(race.getViewports().size(), 1u);
    EXPECT_EQ(race.getScoreRowCount(), 2u) << "the table lists the remote player too";

    // The restart key would put this client on a track the server does not race.
    ASSERT_TRUE(client.focusWindow());
    ASSERT_TRUE(client.key("o"));
    client.pumpFor(500ms);
    EXPECT_TRUE(race.isRaceStarted());
    EXPECT_EQ(race.getSeed(), static_cast<unsigned>(started->a));

    // The menu opens over a race that goes on.
    CEGUI::Window* menu = race.getLayout()->getChild("Menu");
    ASSERT_TRUE(client.key("Escape"));
    ASSERT_TRUE(client.pumpUntil([&] { return menu->isVisible(); }, 5s));
    EXPECT_NE(race.getGame()->getGameLogic()->getState(), IGameLogic::Paused);

    // "Quit" leaves the race and closes the connection.
    ASSERT_TRUE(client.click(menu->getChild("Quit")));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("MainMenuScreen"); }, 5s));
    EXPECT_EQ(race.getGame(), nullptr);
    EXPECT_TRUE(bob.waitFor(BotEvent::PlayerLeft, 10s)) << "the server saw alice go";
}

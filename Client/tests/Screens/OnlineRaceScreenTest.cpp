// The race screen online, under Xvfb: the real lobby hands the connection
// to the real race screen, against the real server on loopback with a bot
// as the other player.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "Bot.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "RaceClient.h"
#include "Runtime/NetworkHandler.h"
#include "Scene/Game.h"
#include "Scene/GraphicPlayer.h"
#include "Scene/ObjectManager.h"
#include "Screens/GameScreen.h"
#include "Screens/LobbyScreen.h"
#include "ServerProcess.h"
#include "Shell/StateManager.h"

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

namespace
{
// The lobby of the server on this port, entered as the multiplayer menu does.
LobbyScreen* visitLobby(RaceClient& client, const std::string& login, uint16_t port)
{
    StateParams visit;
    visit["Login"] = new StateParam;
    visit["Login"]->set<std::string>(login);
    visit["Host"] = new StateParam;
    visit["Host"]->set<std::string>("127.0.0.1");
    visit["Port"] = new StateParam;
    visit["Port"]->set<uint16_t>(port);
    client.screens().pushState(client.screens().getState("LobbyScreen"), visit);
    return dynamic_cast<LobbyScreen*>(client.screens().getState("LobbyScreen"));
}

// The bot joins the client's lobby, and the race the server then starts
// is on the client's race screen.
testing::AssertionResult joinsAndRaces(RaceClient& client, Bot& bot, ServerProcess& server, uint16_t port)
{
    if (!bot.connect("127.0.0.1", port))
        return testing::AssertionFailure() << "the bot did not connect";
    GameScreen& race = client.race();
    if (!client.pumpUntil([&] { return client.isCurrent("GameScreen") && race.isRaceStarted(); }, 60s))
        return testing::AssertionFailure() << "no race on the client's screen\n" << server.output();
    return testing::AssertionSuccess();
}

// A server for alice and one bot, starting its race a second after both
// are in; 0 when it did not start.
uint16_t startServer(ServerProcess& server, unsigned maxPlayers)
{
    server.writeConfig("[Game]\nMinPlayerCount=2\nMaxPlayerCount=" + std::to_string(maxPlayers) +
                       "\nSecondsBeforeGameStart=1\n");
    if (!server.startOnFreePort())
        return 0;
    return static_cast<uint16_t>(server.runningPort().value_or(0));
}

BotOptions botOptions(const std::string& login, BotOptions::Driving driving)
{
    BotOptions options;
    options.login = login;
    options.driving = driving;
    return options;
}

// A key held on the client's window until the end of the scope, whatever
// fails on the way: the next test must not start with it down.
class HeldKey
{
public:
    HeldKey(RaceClient& client, const std::string& name) : client(client), name(name)
    {
        held = client.focusWindow() && client.xdotool({"keydown", name});
    }
    ~HeldKey() { client.xdotool({"keyup", name}); }
    bool ok() const { return held; }

private:
    RaceClient& client;
    std::string name;
    bool held = false;
};

// The pose the client's mirror of the race holds for a player.
glm::vec3 mirrored(GameScreen& race, uint32_t id)
{
    glm::vec3 position(NAN);
    race.getGame()->getGameLogic()->getPlayerManager()->applyToPlayer(
        static_cast<int>(id), [&](IPlayer& player) { position = player.getMovement().position; });
    return position;
}

// The positions the server broadcast for a player, as a bot heard them, oldest first.
std::vector<glm::vec3> served(const Bot& bot, uint32_t id)
{
    std::vector<glm::vec3> positions;
    for (const BotEvent& e : bot.events(BotEvent::PlayerInformations))
        if (e.a == id)
            positions.emplace_back(e.position[0], e.position[1], e.position[2]);
    return positions;
}

// How far the point is from the nearest of the last `count` positions: the
// client and the bot hear each broadcast at their own moment.
float distanceToRecent(const glm::vec3& point, const std::vector<glm::vec3>& positions, size_t count = 10)
{
    float nearest = INFINITY;
    for (size_t i = positions.size() > count ? positions.size() - count : 0; i < positions.size(); ++i)
        nearest = std::min(nearest, glm::distance(point, positions[i]));
    return nearest;
}
}  // namespace

TEST(OnlineRaceScreen, RacesTheServersSeedAndNeitherPausesNorRestartsOnItsOwn)
{
    ServerProcess server;
    const uint16_t port = startServer(server, 4);
    ASSERT_NE(port, 0) << server.output();

    RaceClient client;
    LobbyScreen* lobby = visitLobby(client, "alice", port);
    ASSERT_TRUE(client.pumpUntil([&] { return lobby->getNetworkHandler() != nullptr; }, 10s));

    Bot bob(botOptions("bob", BotOptions::Driving::None));
    ASSERT_TRUE(joinsAndRaces(client, bob, server, port));
    GameScreen& race = client.race();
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
    EXPECT_EQ(race.getSeed(), static_cast<unsigned>(started->a)) << "O, read before Escape, changed nothing";

    // "Quit" leaves the race and closes the connection.
    ASSERT_TRUE(client.click(menu->getChild("Quit")));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("MainMenuScreen"); }, 5s));
    EXPECT_EQ(race.getGame(), nullptr);
    EXPECT_TRUE(bob.waitFor(BotEvent::PlayerLeft, 10s)) << "the server saw alice go";
}

TEST(OnlineRaceScreen, FollowsTheServersPositionsAndRacesItsNextSeed)
{
    ServerProcess server;
    const uint16_t port = startServer(server, 2);
    ASSERT_NE(port, 0) << server.output();

    RaceClient client;
    LobbyScreen* lobby = visitLobby(client, "alice", port);
    CEGUI::Window* title = lobby->getLayout()->getChild("Title");
    ASSERT_TRUE(client.pumpUntil([&] { return title->getText() == "Waiting for others players..."; }, 10s));
    const uint32_t alice = lobby->getNetworkHandler()->getPlayerId();

    Bot bob(botOptions("bob", BotOptions::Driving::Autopilot));
    ASSERT_TRUE(joinsAndRaces(client, bob, server, port));
    GameScreen& race = client.race();
    const std::optional<BotEvent> first = bob.waitFor(BotEvent::GameStarted, 5s);
    ASSERT_TRUE(first);
    ASSERT_EQ(race.getSeed(), static_cast<unsigned>(first->a));
    const uint32_t bobId = *bob.ownId();

    // Full throttle from the warm-up on: the server moves alice's ship as
    // she asks, and the mirror shows both ships where the server had them.
    const glm::vec3 start = mirrored(race, alice);
    {
        HeldKey throttle(client, "Up");
        ASSERT_TRUE(throttle.ok());
        ASSERT_TRUE(client.pumpUntil(
            [&] {
                const std::vector<glm::vec3> positions = served(bob, alice);
                return !positions.empty() && glm::distance(positions.back(), start) > 30.0f;
            },
            30s))
            << "the server moves our ship as we ask";
        // The client stands still while the bot hears the broadcasts the
        // mirror has already taken in. The mirror's pose is one of them,
        // give or take its own motion since (broadcasts are about 5 units
        // apart at this speed); a mirror that did not follow stays 30 behind.
        const glm::vec3 aliceHere = mirrored(race, alice);
        const glm::vec3 bobHere = mirrored(race, bobId);
        const size_t heard = bob.events(BotEvent::PlayerInformations).size();
        ASSERT_TRUE(bob.waitFor(BotEvent::PlayerInformations, 5s, heard + 6));
        EXPECT_LT(distanceToRecent(aliceHere, served(bob, alice)), 10.0f);
        EXPECT_LT(distanceToRecent(bobHere, served(bob, bobId)), 10.0f);
    }

    // Left behind, alice's ship goes with the track and bob wins; the
    // server then starts the next race and the screen loads its seed.
    std::optional<BotEvent> next;
    ASSERT_TRUE(client.pumpUntil([&] { return (next = bob.waitFor(BotEvent::GameStarted, 0ms, 2)).has_value(); },
                                 120s))
        << server.output();
    ASSERT_TRUE(client.pumpUntil([&] { return race.getSeed() == static_cast<unsigned>(next->a); }, 5s));
    ASSERT_TRUE(client.pumpUntil([&] { return race.isRaceStarted(); }, 60s)) << "the next race loads";
    EXPECT_TRUE(client.isCurrent("GameScreen"));
}

TEST(OnlineRaceScreen, ShowsTheNameAnotherPlayerChoseAsWrittenNotAsMarkup)
{
    ServerProcess server;
    const uint16_t port = startServer(server, 2);
    ASSERT_NE(port, 0) << server.output();

    RaceClient client;
    LobbyScreen* lobby = visitLobby(client, "alice", port);
    ASSERT_TRUE(client.pumpUntil([&] { return lobby->getNetworkHandler() != nullptr; }, 10s));

    // Read as markup, the tag would pick the text's font: one that does not
    // exist throws inside the GUI, and the ship's name tag stays blank.
    const std::string name = "[font='Nope']bob";
    Bot bob(botOptions(name, BotOptions::Driving::None));
    ASSERT_TRUE(joinsAndRaces(client, bob, server, port));
    GameScreen& race = client.race();

    CEGUI::Window* hud = race.getLayout()->getChild("WholeScreen");
    auto shownAsText = [&](CEGUI::Window* row) {
        return row->getText() == reinterpret_cast<const CEGUI::utf8*>(name.c_str()) && !row->isTextParsingEnabled();
    };
    auto hudShowsIt = [&] {
        for (const char* row : {"PositionGuiPlayerNameRow1", "PositionGuiPlayerNameRow2", "PositionGuiPlayerNameRow3"})
            if (shownAsText(hud->getChild(row)))
                return true;
        return false;
    };
    CEGUI::Window* scoreBody = race.getLayout()->getChild("Scores/Body");
    auto scoresShowIt = [&] {
        for (size_t i = 0; i < race.getScoreRowCount(); ++i)
            if (shownAsText(scoreBody->getChild("ScoreEntry_" + std::to_string(i) + "/Login")))
                return true;
        return false;
    };
    ASSERT_TRUE(client.pumpUntil([&] { return hudShowsIt() && scoresShowIt(); }, 10s));
    race.getGame()->getObjectManager().forEach("Player", [&](IObject& object) {
        EXPECT_TRUE(static_cast<GraphicPlayer&>(object).hasNameTexture()) << "the name tag of #" << object.getId();
    });
    int frames = 0;
    ASSERT_TRUE(client.pumpUntil([&] { return ++frames > 5; }, 10s)) << "drawn with the name on screen";
    EXPECT_TRUE(race.isRaceStarted());
}

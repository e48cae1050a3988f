// Local races played as a player plays them, under Xvfb: keys (and, where
// the setup offers no key, mouse clicks) through xdotool into the real
// client, from the main menu to the restart on a new seed.
#include <chrono>
#include <cmath>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include "../Shell/FakeJoystickState.h"
#include "Autopilot.h"
#include "ControlFactors.h"
#include "Screens/CEGUIText.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "RaceClient.h"
#include "Scene/Game.h"
#include "Screens/GameScreen.h"
#include "Screens/GameViewport.h"
#include "Screens/SplitScreenLayout.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"

using namespace std::chrono_literals;

namespace
{
CEGUI::Window* widget(RaceClient& client, const std::string& screen, const std::string& path)
{
    return client.screens().getState(screen)->getLayout()->getChild(path);
}

Movement playerMovement(RaceClient& client, unsigned index)
{
    return client.race().getGame()->getPlayerMovement(index);
}

ControlFactors playerControls(RaceClient& client, unsigned index)
{
    Game* game = client.race().getGame();
    ControlFactors controls;
    game->getGameLogic()->getPlayerManager()->applyToPlayer(
        static_cast<int>(game->getPlayerId(index)), [&](IPlayer& player) { controls = player.getControls(); });
    return controls;
}

// Main menu -> "Local" -> the solo setup.
void openSoloSetup(RaceClient& client)
{
    ASSERT_TRUE(client.focusWindow());
    ASSERT_TRUE(client.key("Down"));  // from "Online" to "Local"
    ASSERT_TRUE(client.key("Return"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("SoloMenuScreen"); }));
}

// The seed box has the focus; Enter presses "Play" wherever the focus is.
void typeSeedAndPlay(RaceClient& client, const std::string& seed)
{
    EXPECT_TRUE(client.xdotool({"type", seed}));
    EXPECT_EQ(widgetText(widget(client, "SoloMenuScreen", "ContentWindow/Seed")), seed);
    EXPECT_TRUE(client.key("Return"));
    EXPECT_TRUE(client.pumpUntil([&] { return client.isCurrent("GameScreen"); }));
}

// The countdown's texts, each once, until it has gone.
std::vector<std::string> watchCountdown(RaceClient& client)
{
    std::vector<std::string> texts;
    CEGUI::Window* label = widget(client, "GameScreen", "CountdownLabel");
    const bool over = client.pumpUntil(
        [&] {
            const std::string text = widgetText(label);
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
            return client.race().isRaceStarted() && !label->isVisible();
        },
        60s);
    EXPECT_TRUE(over) << "the countdown did not end";
    return texts;
}

void expectCountdown(const std::vector<std::string>& texts)
{
    const std::vector<std::string> expected = {"START YOUR ENGINES", "3", "2", "1", "GO !"};
    EXPECT_EQ(texts, expected);
}

using Clock = std::chrono::steady_clock;

// Drives player 1 along the track with the arrow keys, Up held, the way a
// player would: a tap on Left or Right as long as the turn it needs, and
// Space as soon as a bonus is held. Returns when every local player is
// done: the end of the frame before the one whose time step first counted
// towards the restart (the screen counts frame time steps, and the step of
// the frame that saw it began with the frame before).
std::optional<Clock::time_point> driveToTheEnd(RaceClient& client, std::chrono::seconds timeout)
{
    std::optional<Clock::time_point> reached;
    Clock::time_point lastFrame = Clock::now();
    Clock::time_point frameBefore = lastFrame;
    client.setWatch([&] {
        if (!reached && client.race().isAllFinished())
            reached = frameBefore;
        frameBefore = lastFrame;
        lastFrame = Clock::now();
    });
    EXPECT_TRUE(client.xdotool({"keydown", "Up"}));
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end && !reached)
    {
        Game* game = client.race().getGame();
        IGameLogic* logic = game->getGameLogic();
        float turn = 0.0f;
        logic->getPlayerManager()->applyToPlayer(static_cast<int>(game->getPlayerId(0)), [&](IPlayer& player) {
            turn = Autopilot::steer(*logic->getTrack(), player, 30.0f);
        });
        if (!game->getPlayerBonusName(0).empty())
            client.key("space");
        if (std::fabs(turn) < 0.05f)
        {
            client.pumpFor(30ms);
            continue;
        }
        const std::string side = turn < 0.0f ? "Left" : "Right";
        client.xdotool({"keydown", side, "sleep", std::to_string(0.1f * std::fabs(turn)), "keyup", side});
    }
    client.xdotool({"keyup", "Up"});
    client.setWatch({});
    return reached;
}

// After every local player is done the table shows, and about 5 s later
// the race loads again on another seed.
void expectRestartOnANewSeed(RaceClient& client, unsigned oldSeed, Clock::time_point done)
{
    GameScreen& race = client.race();
    ASSERT_TRUE(race.isAllFinished());
    EXPECT_TRUE(widget(client, "GameScreen", "Scores")->isVisible());
    ASSERT_TRUE(client.pumpUntil([&] { return !race.isRaceStarted(); }, 20s));
    const double waited = std::chrono::duration<double>(Clock::now() - done).count();
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 8.0);
    EXPECT_NE(race.getSeed(), oldSeed);
    EXPECT_TRUE(widget(client, "GameScreen", "LoadingScreen")->isVisible());
    ASSERT_TRUE(client.pumpUntil([&] { return race.isRaceStarted(); }, 60s)) << "the new race loads";
}

// Escape pauses the race under its menu, every local ship stands still;
// Enter on the menu's first button, "Resume", lets the race go on.
void pauseAndResume(RaceClient& client)
{
    GameScreen& race = client.race();
    CEGUI::Window* menu = widget(client, "GameScreen", "Menu");
    ASSERT_TRUE(client.key("Escape"));
    ASSERT_TRUE(client.pumpUntil([&] { return menu->isVisible(); }, 5s));
    EXPECT_EQ(race.getGame()->getGameLogic()->getState(), IGameLogic::Paused);
    std::vector<glm::vec3> paused;
    for (unsigned i = 0; i < race.getPlayerCount(); ++i)
        paused.push_back(playerMovement(client, i).position);
    client.pumpFor(300ms);
    for (unsigned i = 0; i < race.getPlayerCount(); ++i)
        EXPECT_EQ(playerMovement(client, i).position, paused[i]) << "player " << i + 1 << " moved while paused";
    ASSERT_TRUE(client.key("Return"));
    ASSERT_TRUE(client.pumpUntil([&] { return !menu->isVisible(); }, 5s));
    EXPECT_EQ(race.getGame()->getGameLogic()->getState(), IGameLogic::Racing);
}

// Where a screenshot shows the view of each player: its pixels, and
// whether it shows a scene (many colours) rather than a flat fill.
struct ViewPixels
{
    std::vector<unsigned> pixels;
    size_t colours = 0;
};

std::vector<ViewPixels> viewsOfScreenshot(const std::string& path, unsigned players)
{
    Ogre::Image image;
    std::ifstream* file = new std::ifstream(path, std::ios::binary);
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(file));
    image.load(stream, "png");
    std::vector<ViewPixels> views;
    for (const SplitScreenLayout::View& view : SplitScreenLayout::views(players))
    {
        ViewPixels pixels;
        std::set<unsigned> colours;
        const auto left = static_cast<size_t>(view.rect.left * image.getWidth());
        const auto top = static_cast<size_t>(view.rect.top * image.getHeight());
        const auto width = static_cast<size_t>(view.rect.width * image.getWidth());
        const auto height = static_cast<size_t>(view.rect.height * image.getHeight());
        for (size_t y = top; y < top + height; y += 2)
        {
            for (size_t x = left; x < left + width; x += 2)
            {
                const Ogre::ColourValue c = image.getColourAt(x, y, 0);
                const unsigned rgb = (static_cast<unsigned>(c.r * 255) << 16) |
                                     (static_cast<unsigned>(c.g * 255) << 8) | static_cast<unsigned>(c.b * 255);
                pixels.pixels.push_back(rgb);
                colours.insert(rgb);
            }
        }
        pixels.colours = colours.size();
        views.push_back(pixels);
    }
    return views;
}

// Each player's view sits at its rectangle of the window, and the
// screenshot shows a scene in each, every one its own.
void expectViewsInScreenshot(RaceClient& client, unsigned players)
{
    const std::vector<GameViewport*>& viewports = client.race().getViewports();
    ASSERT_EQ(viewports.size(), players);
    const std::vector<SplitScreenLayout::View> layout = SplitScreenLayout::views(players);
    for (unsigned i = 0; i < players; ++i)
    {
        Ogre::Viewport* engine = viewports[i]->getViewport();
        ASSERT_NE(engine, nullptr);
        EXPECT_FLOAT_EQ(engine->getLeft(), layout[i].rect.left) << "player " << i + 1;
        EXPECT_FLOAT_EQ(engine->getTop(), layout[i].rect.top) << "player " << i + 1;
        EXPECT_FLOAT_EQ(engine->getWidth(), layout[i].rect.width) << "player " << i + 1;
        EXPECT_FLOAT_EQ(engine->getHeight(), layout[i].rect.height) << "player " << i + 1;
        EXPECT_EQ(engine->getVisibilityMask(), SplitScreenLayout::viewMask(i + 1)) << "player " << i + 1;
    }
    const size_t before = client.screenshots().size();
    ASSERT_TRUE(client.key("p"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.screenshots().size() == before + 1; }, 5s));
    const std::vector<ViewPixels> views = viewsOfScreenshot(client.screenshots().back(), players);
    for (unsigned i = 0; i < players; ++i)
    {
        EXPECT_GT(views[i].colours, 200u) << "player " << i + 1 << " sees a scene";
        for (unsigned j = 0; j < i; ++j)
            EXPECT_NE(views[i].pixels, views[j].pixels) << "players " << j + 1 << " and " << i + 1;
    }
}
}  // namespace

TEST(LocalRace, OnePlayerFromTheMainMenuToTheRestart)
{
    RaceClient client;
    openSoloSetup(client);
    typeSeedAndPlay(client, "42");
    GameScreen& race = client.race();
    EXPECT_EQ(race.getSeed(), 42u);
    EXPECT_EQ(race.getPlayerCount(), 1u);
    expectCountdown(watchCountdown(client));

    // Up held: the ship goes.
    const glm::vec3 start = playerMovement(client, 0).position;
    ASSERT_TRUE(client.xdotool({"keydown", "Up"}));
    EXPECT_TRUE(client.pumpUntil([&] { return glm::length(playerMovement(client, 0).position - start) > 20.0f; }, 30s))
        << "the ship did not go";
    ASSERT_TRUE(client.xdotool({"keyup", "Up"}));

    pauseAndResume(client);
    expectViewsInScreenshot(client, 1);

    const std::optional<Clock::time_point> finished = driveToTheEnd(client, 320s);
    ASSERT_TRUE(finished) << "player 1 did not reach the finish";
    EXPECT_TRUE(race.getViewports().at(0)->hasEnded());
    expectRestartOnANewSeed(client, 42, *finished);
}

namespace
{
CEGUI::Window* soloRow(RaceClient& client, const char* row, const char* child)
{
    return widget(client, "SoloMenuScreen", std::string("ContentWindow/PlayersWindow/") + row + "/" + child);
}

// Opens a row's device list with the mouse and clicks the device in it.
void chooseDevice(RaceClient& client, const char* row, const std::string& device)
{
    auto* box = static_cast<CEGUI::Combobox*>(soloRow(client, row, "Controllers"));
    ASSERT_TRUE(client.click(box->getPushButton()));
    ASSERT_TRUE(client.pumpUntil([&] { return box->isDropDownListVisible(); }, 5s)) << row;
    CEGUI::ListboxItem* item = box->findItemWithText(device, nullptr);
    ASSERT_NE(item, nullptr) << row << " offers " << device;
    CEGUI::ComboDropList* list = box->getDropList();
    const CEGUI::Rectf outer = list->getUnclippedOuterRect().get();
    const CEGUI::Rectf items = list->getListRenderArea();
    // Items are as tall as their text (the empty entry has none).
    float y = outer.top() + items.top() + item->getPixelSize().d_height / 2.0f;
    for (size_t i = 0; i < box->getItemIndex(item); ++i)
        y += box->getListboxItemFromIndex(i)->getPixelSize().d_height;
    // A list selects the item under a moving pointer once a press armed it.
    const int x = static_cast<int>(outer.left() + items.left() + items.getWidth() / 2.0f);
    ASSERT_TRUE(client.pointAt(static_cast<float>(x), y - 2.0f));
    ASSERT_TRUE(client.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(client.pointAt(static_cast<float>(x), y));
    ASSERT_TRUE(client.xdotool({"mouseup", "1"}));
    ASSERT_TRUE(client.pumpUntil([&] { return widgetText(box) == device; }, 5s)) << row << " drives with " << device;
}

void playSplitScreen(RaceClient& client, unsigned players)
{
    GameScreen& race = client.race();
    EXPECT_EQ(race.getPlayerCount(), players);
    expectCountdown(watchCountdown(client));
    if (players == 4)
    {
        // Players 3 and 4 drive with the two pads: the right trigger of the
        // first is player 3's throttle alone. Read from the ships' controls,
        // not from how far they went: under load a frame is long, and a ship
        // pushed by its neighbour moves without a throttle.
        const glm::vec3 three = playerMovement(client, 2).position;
        client.joysticks().pads[0].axes[JoystickAxis::Z] = -100.0f;
        EXPECT_TRUE(client.pumpUntil([&] { return playerControls(client, 2).getThrust() == 1.0f; }, 10s))
            << "player 3 on pad 1";
        EXPECT_TRUE(client.pumpUntil(
            [&] { return glm::length(playerMovement(client, 2).position - three) > 20.0f; }, 30s))
            << "player 3's ship goes";
        for (unsigned other : {0u, 1u, 3u})
            EXPECT_EQ(playerControls(client, other).getThrust(), 0.0f) << "player " << other + 1 << " is untouched";
        client.joysticks().pads[0].axes[JoystickAxis::Z] = 0.0f;
    }
    client.pumpFor(1s);  // the ships get going
    pauseAndResume(client);
    expectViewsInScreenshot(client, players);
    // The players left behind drop out of the race, which ends for all.
    const std::optional<Clock::time_point> finished = driveToTheEnd(client, 200s);
    ASSERT_TRUE(finished) << "the race did not end";
    for (GameViewport* viewport : race.getViewports())
        EXPECT_TRUE(viewport->hasEnded());
    expectRestartOnANewSeed(client, 42, *finished);
    EXPECT_EQ(race.getViewports().size(), players) << "the same players race again";
}
}  // namespace

TEST(LocalRace, TwoPlayersOnTheKeyboardHalvesShareTheWindow)
{
    RaceClient client;
    openSoloSetup(client);
    ASSERT_TRUE(client.click(soloRow(client, "PlayerTwo", "AddPlayer")));
    ASSERT_TRUE(client.pumpUntil([&] { return soloRow(client, "PlayerTwo", "PlayerName")->isVisible(); }, 5s));
    EXPECT_EQ(widgetText(soloRow(client, "PlayerTwo", "Controllers")), "Keyboard 2");
    ASSERT_TRUE(client.click(widget(client, "SoloMenuScreen", "ContentWindow/Seed")));
    typeSeedAndPlay(client, "42");
    playSplitScreen(client, 2);
}

TEST(LocalRace, FourPlayersWithTwoPadsGetAQuarterEach)
{
    RaceClient client(2);
    openSoloSetup(client);
    CEGUI::Window* play = widget(client, "SoloMenuScreen", "Play");
    ASSERT_TRUE(client.click(soloRow(client, "PlayerFour", "AddPlayer")));
    ASSERT_TRUE(client.pumpUntil([&] { return soloRow(client, "PlayerFour", "PlayerName")->isVisible(); }, 5s));
    EXPECT_TRUE(soloRow(client, "PlayerTwo", "PlayerName")->isVisible()) << "adding row 4 adds rows 2 and 3";
    EXPECT_TRUE(soloRow(client, "PlayerThree", "PlayerName")->isVisible());
    client.pumpFor(100ms);
    EXPECT_TRUE(play->isDisabled()) << "players 3 and 4 have no device yet";
    chooseDevice(client, "PlayerThree", "Controller 1");
    chooseDevice(client, "PlayerFour", "Controller 2");
    ASSERT_TRUE(client.pumpUntil([&] { return !play->isDisabled(); }, 5s));
    ASSERT_TRUE(client.click(widget(client, "SoloMenuScreen", "ContentWindow/Seed")));
    typeSeedAndPlay(client, "42");
    playSplitScreen(client, 4);
}

// Keys rebound on the settings screen drive the ships: the whole client in
// this process under Xvfb, played with the keyboard alone (xdotool), the
// settings reached from the main menu and from the race's pause menu.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <CEGUI/CEGUI.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "../Shell/DefaultSettingsFile.h"
#include "ClientProcess.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "RaceClient.h"
#include "Scene/Game.h"
#include "Screens/CEGUIText.h"
#include "Screens/GameScreen.h"
#include "Screens/SettingsMenuScreen.h"
#include "Shell/Application.h"
#include "Shell/Config.h"
#include "Shell/SFMLKeyboard.h"
#include "Shell/StateManager.h"

using namespace std::chrono_literals;

namespace
{
SettingsMenuScreen& settingsScreen(RaceClient& client)
{
    return *static_cast<SettingsMenuScreen*>(client.screens().getState("SettingsMenuScreen"));
}

CEGUI::Window* settingsWidget(RaceClient& client, const std::string& path)
{
    return settingsScreen(client).getLayout()->getChild(path);
}

CEGUI::Window* raceWidget(RaceClient& client, const std::string& path)
{
    return client.race().getLayout()->getChild(path);
}

// Tab, as a player presses it, until the lit focus is on the widget.
void tabTo(RaceClient& client, CEGUI::Window* target)
{
    for (int presses = 0; presses < 40 && settingsScreen(client).getFocusedWidget() != target; ++presses)
    {
        ASSERT_TRUE(client.key("Tab"));
        client.pump();
    }
    ASSERT_EQ(settingsScreen(client).getFocusedWidget(), target) << target->getNamePath();
}

// On the settings screen: "Throttle" takes K on the keyboard page, and "Apply".
void rebindThrottleToK(RaceClient& client)
{
    tabTo(client, settingsWidget(client, "KeyboardBtn"));
    ASSERT_TRUE(client.key("Return"));
    CEGUI::Window* throttle = settingsWidget(client, "ContentWindow/Controls/ScrollablePane/KeyboardThrottle");
    tabTo(client, throttle);
    ASSERT_TRUE(client.key("Return"));
    ASSERT_TRUE(client.pumpUntil([&] { return settingsScreen(client).isCapturing(); }, 5s));
    ASSERT_TRUE(client.key("k"));
    ASSERT_TRUE(client.pumpUntil([&] { return widgetText(throttle) == "K"; }, 5s));
    tabTo(client, settingsWidget(client, "Apply"));
    ASSERT_TRUE(client.key("Return"));
    std::string expected = defaultSettingsFile();
    expected.replace(expected.find("KB_Throttle=73"), 14, "KB_Throttle=10");
    ASSERT_TRUE(client.pumpUntil([&] { return readWholeFile(Config::settingsPath()) == expected; }, 5s))
        << readWholeFile(Config::settingsPath());
}

// The most thrust the race gives player 1's ship, kept while the test pumps.
class ThrustWatch
{
public:
    explicit ThrustWatch(RaceClient& client) : client(client)
    {
        Game* game = client.race().getGame();
        client.setWatch([this, game] {
            game->getGameLogic()->getPlayerManager()->applyToPlayer(
                static_cast<int>(game->getPlayerId(0)),
                [this](IPlayer& player) { most = std::max(most, player.getControls().getThrust()); });
        });
    }
    ~ThrustWatch() { client.setWatch({}); }
    float most = 0.0f;

private:
    RaceClient& client;
};

// Holds the key down until the window's keyboard reports it, then for
// `frames` frames at least and until `until` holds (at most 15 s); `pressed`
// runs when the key is seen down. False when the key or the condition never came.
bool holdKey(RaceClient& client, const std::string& name, Keyboard::Key key, int frames,
             const std::function<void()>& pressed, const std::function<bool()>& until)
{
    EXPECT_TRUE(client.xdotool({"keydown", name}));
    bool held = client.pumpUntil([&] { return client.application().keyboard->isKeyPressed(key); }, 5s);
    if (held)
    {
        pressed();
        for (int frame = 0; frame < frames; ++frame)
            client.pump();
        held = client.pumpUntil(until, 15s);
    }
    EXPECT_TRUE(client.xdotool({"keyup", name}));
    return held;
}

glm::vec3 shipPosition(RaceClient& client)
{
    return client.race().getGame()->getPlayerMovement(0).position;
}

// The race has counted down to "GO !" and is on.
void waitForGo(RaceClient& client)
{
    ASSERT_TRUE(client.pumpUntil(
        [&] {
            return client.race().isRaceStarted() &&
                   client.race().getGame()->getGameLogic()->getState() == IGameLogic::Racing;
        },
        60s));
}

// Up (the former key) gives the ship no thrust; K does, and drives it.
// (How far a ship goes would not tell alone: on a loaded machine frames get
// so long that a ship at rest drifts.)
void expectOnlyKDrives(RaceClient& client)
{
    {
        ThrustWatch thrust(client);
        ASSERT_TRUE(holdKey(client, "Up", Keyboard::Up, 30, [] {}, [] { return true; }));
        EXPECT_EQ(thrust.most, 0.0f) << "the former key does nothing";
    }
    ThrustWatch thrust(client);
    glm::vec3 start{0.0f};
    EXPECT_TRUE(holdKey(
        client, "k", Keyboard::K, 30, [&] { start = shipPosition(client); },
        [&] { return glm::length(shipPosition(client) - start) > 20.0f; }))
        << "the new key drives the ship";
    EXPECT_EQ(thrust.most, 1.0f) << "the new key is the throttle";
}
}  // namespace

namespace
{
// From the main menu: "Local", then the seed box has the focus and Enter
// plays; returns once the race is under way.
void startRaceOnSeed42(RaceClient& client)
{
    for (const char* key : {"Down", "Return"})
        ASSERT_TRUE(client.key(key));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("SoloMenuScreen"); }));
    ASSERT_TRUE(client.xdotool({"type", "42"}));
    ASSERT_TRUE(client.key("Return"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("GameScreen"); }));
    waitForGo(client);
}
}  // namespace

TEST(SettingsRaceKeys, ThrottleReboundFromTheMainMenuDrivesTheNextRace)
{
    RaceClient client;
    ASSERT_TRUE(client.focusWindow());
    // The main menu's focus starts on "Online": past "Local" to "Settings".
    for (const char* key : {"Down", "Down", "Return"})
        ASSERT_TRUE(client.key(key));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("SettingsMenuScreen"); }));
    rebindThrottleToK(client);
    ASSERT_TRUE(client.key("Escape"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("MainMenuScreen"); }));

    ASSERT_NO_FATAL_FAILURE(startRaceOnSeed42(client));
    expectOnlyKDrives(client);
}

TEST(SettingsRaceKeys, ThePauseMenuOpensTheSettingsAndThrottleReboundThereDrivesOnResume)
{
    RaceClient client;
    ASSERT_TRUE(client.focusWindow());
    ASSERT_NO_FATAL_FAILURE(startRaceOnSeed42(client));

    // Cancel pauses; the menu's focus starts on "Resume": down to "Settings".
    CEGUI::Window* menu = raceWidget(client, "Menu");
    ASSERT_TRUE(client.key("Escape"));
    ASSERT_TRUE(client.pumpUntil([&] { return menu->isVisible(); }, 5s));
    for (const char* key : {"Down", "Return"})
        ASSERT_TRUE(client.key(key));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("SettingsMenuScreen"); }, 5s));
    EXPECT_EQ(settingsScreen(client).currentTab(), 1) << "from a race: the audio tab";
    EXPECT_TRUE(settingsWidget(client, "VideoBtn")->isDisabled());
    EXPECT_FALSE(settingsWidget(client, "ContentWindow/Video")->isVisible());
    rebindThrottleToK(client);

    // Cancel leaves the settings for the pause menu; Enter resumes.
    ASSERT_TRUE(client.key("Escape"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("GameScreen"); }, 5s));
    EXPECT_TRUE(menu->isVisible()) << "back where the settings were opened";
    EXPECT_EQ(client.race().getGame()->getGameLogic()->getState(), IGameLogic::Paused);
    ASSERT_TRUE(client.key("Return"));
    ASSERT_TRUE(client.pumpUntil([&] { return !menu->isVisible(); }, 5s));
    EXPECT_EQ(client.race().getGame()->getGameLogic()->getState(), IGameLogic::Racing);
    expectOnlyKDrives(client);
}

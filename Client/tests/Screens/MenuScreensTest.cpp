// The main menu, the credits and the solo setup in the real client under
// Xvfb, with pads plugged through the joystick seam.
#include <cstdlib>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "../Shell/FakeJoystickState.h"
#include "RaceClient.h"
#include "Screens/CEGUIText.h"
#include "Shell/AState.h"
#include "Shell/Application.h"
#include "Shell/ControllerAssignment.h"
#include "Shell/GamepadManager.h"
#include "Shell/StateManager.h"

using namespace std::chrono_literals;

namespace
{
// Stands in for the race screen: keeps what the solo setup hands it.
class ParameterRecorder : public AState
{
public:
    ParameterRecorder(StateManager* manager, Application* application) : AState(manager, application, "") {}
    // The values are copied into the fields before releaseParams(), so the tests can read them
    // long after the screen change.
    void enter(StateParams& params) override
    {
        AState::enter(params);
        seed = params.at("Seed")->get<int>();
        players = params.at("Players")->get<unsigned>();
        names = params.at("Names")->get<std::vector<std::string>>();
        releaseParams(params);
    }
    // No case expects -2 as a real seed, so a recorder that was never entered cannot pass for one
    // that was.
    int seed = -2;
    unsigned players = 0;
    std::vector<std::string> names;
};

// The tests fire widget events directly instead of moving a mouse, and the helpers that change
// something pump the client afterwards so the screen can react. Each test calls open() first, with
// the number of pads it wants; until then client is null and the other helpers cannot be used.
class SoloSetup : public ::testing::Test
{
protected:
    void open(unsigned pads)
    {
        client = std::make_unique<RaceClient>(pads);
        recorder = new ParameterRecorder(&client->screens(), &client->application());
        // The recorder takes the name "GameScreen" before the setup opens, so "Play" leads to it
        // and no race is loaded.
        client->screens().addState("GameScreen", recorder);
        StateParams none;
        client->screens().pushState(client->screens().getState("SoloMenuScreen"), none);
        client->pump();
    }
    CEGUI::Window* get(const std::string& path)
    {
        return client->screens().getState("SoloMenuScreen")->getLayout()->getChild(path);
    }
    // Rows count from 1 to 4 and the number is not checked. An empty child gives the row's own
    // window; row(3, "Controllers") gives ContentWindow/PlayersWindow/PlayerThree/Controllers.
    CEGUI::Window* row(int number, const char* child)
    {
        static const char* names[] = {"PlayerOne", "PlayerTwo", "PlayerThree", "PlayerFour"};
        const std::string window = std::string("ContentWindow/PlayersWindow/") + names[number - 1];
        return get(*child == '\0' ? window : window + "/" + child);
    }
    // What a click on a button does.
    void press(CEGUI::Window* button)
    {
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
        client->pump();
    }
    // A device chosen in a row's list, as the list reports a choice.
    void choose(int number, const std::string& device)
    {
        auto* box = static_cast<CEGUI::Combobox*>(row(number, "Controllers"));
        CEGUI::ListboxItem* item = box->findItemWithText(device, nullptr);
        ASSERT_NE(item, nullptr) << "row " << number << " offers " << device;
        // The item is selected before the event is fired, because the event names only the box and
        // a handler has to read the choice from it.
        box->setItemSelectState(item, true);
        CEGUI::WindowEventArgs args(box);
        box->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args);
        client->pump();
    }
    // Returns the entries in list order, including the empty one that stands for no device.
    std::vector<std::string> offered(int number)
    {
        auto* box = static_cast<CEGUI::Combobox*>(row(number, "Controllers"));
        std::vector<std::string> items;
        for (size_t i = 0; i < box->getItemCount(); ++i)
            items.push_back(box->getListboxItemFromIndex(i)->getText().c_str());
        return items;
    }
    bool added(int number) { return row(number, "PlayerName")->isVisible(); }
    // Asks the assignment itself, not the row's widget, so it also answers for a row that is
    // hidden. An empty name means the player has no device.
    std::string device(int player) { return client->application().controllerAssignment->getDeviceName(player); }
    bool playable()
    {
        // A frame runs first so that the button reflects the latest change to the rows and
        // devices.
        client->pump();
        return !get("Play")->isDisabled();
    }
    // Pads count from 0 here but from 1 in the lists: unplug(0) takes away "Controller 1". The
    // state is changed before the manager is told, so a poll during the call already finds the pad
    // gone.
    void unplug(unsigned pad)
    {
        joysticks().pads[pad].connected = false;
        client->application().gamepadManager->onDisconnected(pad);
        client->pump();
    }
    FakeJoystickState& joysticks() { return client->joysticks(); }

    std::unique_ptr<RaceClient> client;
    ParameterRecorder* recorder = nullptr;  // owned by the screen manager
};
}  // namespace

TEST_F(SoloSetup, AFreshStartOffersTheKeyboardHalvesAndNoPadRows)
{
    open(0);
    EXPECT_EQ(offered(1), (std::vector<std::string>{"Keyboard 1"})) << "Keyboard 2 is player 2's";
    EXPECT_FALSE(added(2));
    // A row's alpha tells its state: 0.3 for one that can be added, 1.0 for one in use, 0.05 for
    // one that is disabled for lack of a pad.
    EXPECT_FLOAT_EQ(row(2, "")->getAlpha(), 0.3f);
    for (int number : {3, 4})
    {
        EXPECT_TRUE(row(number, "")->isDisabled()) << number;
        EXPECT_FLOAT_EQ(row(number, "")->getAlpha(), 0.05f) << number;
    }
    EXPECT_TRUE(playable());
    press(row(2, "AddPlayer"));
    EXPECT_TRUE(added(2));
    EXPECT_FLOAT_EQ(row(2, "")->getAlpha(), 1.0f);
    EXPECT_FALSE(row(2, "AddPlayer")->isVisible());
    EXPECT_EQ(widgetText(row(2, "Controllers")), "Keyboard 2");
    EXPECT_TRUE(playable());
}

TEST_F(SoloSetup, PlayHandsTheSeedThePlayerCountAndFourNames)
{
    open(0);
    press(row(2, "AddPlayer"));
    setWidgetText(row(1, "PlayerName"), "Ann");
    setWidgetText(row(2, "PlayerName"), "Bob");
    setWidgetText(row(3, "PlayerName"), "Ghost");  // hidden: row 3 does not race
    struct Case
    {
        const char* text;
        int seed;  // -2: a draw of the C library's rand()
    };
    // The seed is the decimal number at the start of the text, after any spaces: "12abc" gives 12,
    // and "0x10" gives 0 because reading stops at the x. Text without leading digits gives a
    // random seed.
    for (const Case& c : {Case{"42", 42}, Case{"-1", -1}, Case{"12abc", 12}, Case{" 7", 7}, Case{"0x10", 0},
                          Case{"", -2}, Case{"abc", -2}})
    {
        setWidgetText(get("ContentWindow/Seed"), c.text);
        press(get("Play"));
        ASSERT_EQ(client->current(), recorder) << c.text;
        if (c.seed == -2)
        {
            EXPECT_GE(recorder->seed, 0) << '"' << c.text << '"';
            EXPECT_LE(recorder->seed, RAND_MAX) << '"' << c.text << '"';
        }
        else
        {
            EXPECT_EQ(recorder->seed, c.seed) << '"' << c.text << '"';
        }
        EXPECT_EQ(recorder->players, 2u);
        // The list has four entries whatever the player count. "Ghost" is typed into a row that is
        // not added, so its place stays empty.
        EXPECT_EQ(recorder->names, (std::vector<std::string>{"Ann", "Bob", "", ""}));
        // Back to the setup, as the race screen's Quit would bring the player.
        StateParams none;
        // The names are typed only once, before the loop, so every later round also shows that the
        // setup keeps them and row 2 when it is entered again.
        client->screens().changeState(client->screens().getState("SoloMenuScreen"), none);
        client->pump();
    }
}

TEST_F(SoloSetup, RowsComeInOrderAndFollowThePads)
{
    open(2);
    for (int number : {3, 4})
    {
        EXPECT_FALSE(row(number, "")->isDisabled()) << number;
        EXPECT_FLOAT_EQ(row(number, "")->getAlpha(), 0.3f) << number;
    }
    press(row(4, "AddPlayer"));
    EXPECT_TRUE(added(2) && added(3) && added(4)) << "adding row 4 adds rows 2 and 3";
    EXPECT_EQ(widgetText(row(3, "Controllers")), "");
    EXPECT_FALSE(playable()) << "players 3 and 4 have no device";
    choose(3, "Controller 1");
    // Controller 1 is missing because row 3 has just taken it, and the keyboard halves belong to
    // players 1 and 2. The empty entry is row 4's present choice.
    EXPECT_EQ(offered(4), (std::vector<std::string>{"", "Controller 2"}));
    choose(4, "Controller 2");
    EXPECT_TRUE(playable());

    // One pad left: row 4 goes, whichever pad left; none left: row 3 goes.
    unplug(0);
    // Two pads allow rows 3 and 4, one pad allows row 3 only. Row 4 goes although its own
    // Controller 2 is still plugged in, and that frees the pad for row 3 below.
    EXPECT_FALSE(added(4));
    EXPECT_TRUE(row(4, "")->isDisabled());
    EXPECT_FLOAT_EQ(row(4, "")->getAlpha(), 0.05f);
    EXPECT_EQ(device(4), "");
    EXPECT_TRUE(added(3));
    EXPECT_EQ(device(3), "") << "its pad went";
    EXPECT_FALSE(playable());
    choose(3, "Controller 2");
    EXPECT_TRUE(playable());
    unplug(1);
    EXPECT_FALSE(added(3));
    EXPECT_TRUE(row(3, "")->isDisabled());
    EXPECT_TRUE(added(2));
}

TEST_F(SoloSetup, RemovingRowTwoRemovesTheRowsAfterItAndFreesTheirDevices)
{
    open(2);
    press(row(4, "AddPlayer"));
    choose(3, "Controller 1");
    choose(4, "Controller 2");
    // Rows are used without gaps, so removing row 2 takes rows 3 and 4 with it. Both pads are
    // still connected, which is why all three rows return to 0.3 and not 0.05.
    press(row(2, "DelPlayer"));
    for (int number : {2, 3, 4})
    {
        EXPECT_FALSE(added(number)) << number;
        EXPECT_EQ(device(number), "") << number;
        EXPECT_FLOAT_EQ(row(number, "")->getAlpha(), 0.3f) << number;
    }
    EXPECT_EQ(offered(1), (std::vector<std::string>{"Keyboard 1", "Controller 1", "Controller 2", "Keyboard 2"}));
    // Player 1 on a pad frees its keyboard half for the others.
    choose(1, "Controller 1");
    EXPECT_EQ(device(1), "Controller 1");
    press(row(2, "AddPlayer"));
    // Keyboard 2 is free at this point, yet the row that is added again starts without a device
    // and the player has to choose one.
    EXPECT_EQ(widgetText(row(2, "Controllers")), "");
    choose(2, "Keyboard 1");
    EXPECT_EQ(device(2), "Keyboard 1");
}

TEST_F(SoloSetup, ComingBackKeepsRowTwoAndTheNamesButNotRowsThreeAndFour)
{
    open(2);
    press(row(4, "AddPlayer"));
    setWidgetText(row(2, "PlayerName"), "Bob");
    setWidgetText(get("ContentWindow/Seed"), "123");
    press(get("Back"));
    ASSERT_TRUE(client->isCurrent("MainMenuScreen"));
    StateParams none;
    // The setup is opened again as from the main menu. Row 2 and its name survive the trip, while
    // rows 3 and 4, their devices and the typed seed do not.
    client->screens().pushState(client->screens().getState("SoloMenuScreen"), none);
    client->pump();
    EXPECT_TRUE(added(2));
    EXPECT_EQ(widgetText(row(2, "PlayerName")), "Bob");
    EXPECT_FALSE(added(3));
    EXPECT_FALSE(added(4));
    EXPECT_EQ(device(3), "");
    EXPECT_EQ(widgetText(get("ContentWindow/Seed")), "");
}

TEST(MainMenu, KeysOpenTheCreditsAndLeaveThemAndQuitEndsTheProgram)
{
    RaceClient client;
    ASSERT_TRUE(client.focusWindow());
    for (const char* leave : {"Return", "Escape"})
    {
        // Three steps lead to Credits only from "Online", so the second round also needs the menu
        // to have its focus back there after the credits close.
        for (int i = 0; i < 3; ++i)  // Online, Local, Settings, then Credits
            ASSERT_TRUE(client.key("Down"));
        ASSERT_TRUE(client.key("Return"));
        ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("CreditsScreen"); }, 5s));
        // "Back" has the focus: Enter presses it; Escape goes back as well.
        ASSERT_TRUE(client.key(leave));
        ASSERT_TRUE(client.pumpUntil([&] { return client.isCurrent("MainMenuScreen"); }, 5s)) << leave;
    }
    // The focus wraps around: one step up from the first button lands on the last.
    ASSERT_TRUE(client.key("Up"));  // from Online round to Quit
    ASSERT_TRUE(client.key("Return"));
    EXPECT_TRUE(client.pumpUntil([&] { return !client.screens().isRunning(); }, 5s));
}

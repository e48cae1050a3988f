/*
 * Plays sequences of device choices and of pads being plugged in and pulled out, and compares the
 * complete assignment after each step. A fake joystick state feeds a real GamepadManager, whose
 * events reach the ControllerAssignment through a listener. The state is written out as one line
 * of text, so an unwanted change to another player or device shows up as well. Each test calls
 * start() first, which builds these objects, and each row of a table continues from the state the
 * row before it left, so the order of the rows matters.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shell/ControllerAssignment.h"
#include "FakeJoystickState.h"
#include "Shell/GamepadListener.h"
#include "Shell/GamepadManager.h"
#include "Shell/IGamepad.h"

namespace
{
// The model name used when a step gives none. Pads with this name get a gamepad object from the
// manager, unlike the Logitech one plugged in by the last test.
const char* const Xbox = "Controller (XBOX 360 For Windows)";

// Tells the assignment of pads that come and go, as the screens do.
class AssignmentListener : public GamepadListener
{
public:
    explicit AssignmentListener(ControllerAssignment& assignment) : _assignment(assignment) {}

    // The id is the joystick number, from 0, and is passed on unchanged: joystick 0 is "Controller
    // 1".
    void gamepadConnected(unsigned id) override { _assignment.onConnected(id); }
    void gamepadDisconnected(unsigned id) override { _assignment.onDisconnected(id); }
    // A change in a pad's state has no bearing on who owns it.
    void gamepadChanged(unsigned) override {}

private:
    // Held by reference, so the assignment has to exist for as long as events can arrive.
    ControllerAssignment& _assignment;
};

// First and last character are enough to tell the six devices apart: C1 to C4, K1 and K2. No
// device becomes "-".
std::string shortName(const std::string& device)
{
    if (device.empty())
        return "-";
    return device.substr(0, 1) + device.substr(device.size() - 1);  // "Controller 2" -> "C2"
}

struct Step
{
    std::string action;  // assign, plug, pull or tell (a connection the manager never saw)
    std::string device;
    // For "assign" this is a player, from 1; for the other actions it is a joystick, from 0.
    // Likewise the device is an assignable name for "assign" but a model name for "plug", where
    // empty means the Xbox pad.
    int player;
    // Players 1 to 4 (device, code) | owners | free devices | joystick of each player's pad
    std::string expected;
};

class ControllerAssignmentTest : public ::testing::Test
{
protected:
    // The pads are plugged in before the manager is built, so it finds them at construction. The
    // listener is attached last, so the assignment learns of these pads from the manager, not
    // through events.
    void start(std::vector<unsigned> connected)
    {
        for (unsigned index : connected)
            joysticks.plug(index, Xbox);
        // Keeps messages on standard output out of the test report. TearDown ends the capture, and
        // gtest allows one at a time, so each test has to call start() exactly once.
        testing::internal::CaptureStdout();
        pads = std::make_unique<GamepadManager>(joysticks);
        assignment = std::make_unique<ControllerAssignment>(pads.get());
        listener = std::make_unique<AssignmentListener>(*assignment);
        pads->setListener(listener.get());
    }

    void TearDown() override { testing::internal::GetCapturedStdout(); }

    void run(const Step& s)
    {
        if (s.action == "assign")
        {
            assignment->assign(s.device, s.player);
        }
        else if (s.action == "plug")
        {
            // The fake state changes first, because the manager may look at the joystick while it
            // handles the connection.
            joysticks.plug(static_cast<unsigned>(s.player), s.device.empty() ? Xbox : s.device);
            pads->onConnected(static_cast<unsigned>(s.player));
        }
        else if (s.action == "pull")
        {
            // Only the flag is cleared, and again before the manager is told.
            joysticks.pads[s.player].connected = false;
            pads->onDisconnected(static_cast<unsigned>(s.player));
        }
        else
        {
            // Goes straight to the assignment, past the manager, to test repeated and unknown
            // connections.
            assignment->onConnected(static_cast<unsigned>(s.player));
        }
    }

    std::string describe() const
    {
        std::string players;
        // getDeviceName counts players from 1 and getDeviceCode from 0, hence n and n - 1. Taking
        // 3 from the code gives the joystick for controllers: "Controller 2" has code 4 and shows
        // 1. Keyboard 1 shows -3, Keyboard 2 shows -2 and no device -1.
        for (int n = 1; n <= 4; ++n)
            players += (n > 1 ? ", " : "") + shortName(assignment->getDeviceName(n)) + " " +
                       std::to_string(assignment->getDeviceCode(n - 1) - 3);
        // An owner is 1 to 4 for a player, 0 for a free device and -1 for a controller that is not
        // connected.
        std::string owners;
        for (const char* device :
             {"Controller 1", "Controller 2", "Controller 3", "Controller 4", "Keyboard 1", "Keyboard 2"})
            owners += (owners.empty() ? "" : " ") + shortName(device) + ":" +
                      std::to_string(assignment->getOwner(device));
        // Each name brings its own leading blank, so an empty list leaves just "free".
        std::string free;
        for (const std::string& device : assignment->getAvailableDevices())
            free += " " + shortName(device);
        std::string gamepads;
        for (int i = 0; i < 4; ++i)
            gamepads += " " + padOf(assignment->getGamepad(i));
        return players + " | " + owners + " | free" + free + " | pads" + gamepads;
    }

    // The joystick of a pad the manager still owns; a pointer to anything else is a fault.
    std::string padOf(IGamepad* pad) const
    {
        if (pad == nullptr)
            return "-";
        // The pointer is compared with the manager's own pads before it is used, so one to a
        // destroyed pad is reported as "dangling" and never dereferenced.
        for (unsigned i = 0; i < GamepadManager::SlotCount; ++i)
        {
            if (pads->get(i) == pad)
                return std::to_string(pad->getIndex());
        }
        return "dangling";
    }

    void runAll(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
        {
            // Adds the step to failure messages, since the rows share one EXPECT line.
            SCOPED_TRACE(s.action + " \"" + s.device + "\" " + std::to_string(s.player));
            run(s);
            // The run goes on after a mismatch, so one wrong step can make the following rows fail
            // too; the first one reported is the place to look.
            EXPECT_EQ(describe(), s.expected);
        }
    }

    // The order matters: members are destroyed from the last to the first, so the listener goes
    // before the assignment it refers to, and the manager before the joystick state it was built
    // on.
    FakeJoystickState joysticks;
    std::unique_ptr<GamepadManager> pads;
    std::unique_ptr<ControllerAssignment> assignment;
    std::unique_ptr<AssignmentListener> listener;
};
}

TEST_F(ControllerAssignmentTest, StartsOnTheKeyboardHalvesWithConnectedPadsFree)
{
    // Joystick 1 is "Controller 2", shown as C2:0: connected but not handed to anyone.
    start({1});
    EXPECT_EQ(describe(), "K1 -3, K2 -2, - -1, - -1 | C1:-1 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - - -");
    EXPECT_EQ(pads->count(), 1u);
}

TEST_F(ControllerAssignmentTest, AssignSwapsOrFreesDevicesInNameOrder)
{
    start({1});
    // Taking a free device puts the player's old one back: in the third row player 1 takes C2 and
    // K1 turns up free. Taking an owned device trades the two, so the free list stays the same.
    runAll({
        {"assign", "Controller 2", 3, "K1 -3, K2 -2, C2 1, - -1 | C1:-1 C2:3 C3:-1 C4:-1 K1:1 K2:2 | free | pads - - 1 -"},
        {"assign", "", 3, "K1 -3, K2 -2, - -1, - -1 | C1:-1 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - - -"},
        {"assign", "Controller 2", 1, "C2 1, K2 -2, - -1, - -1 | C1:-1 C2:1 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads 1 - - -"},
        {"assign", "Keyboard 1", 3, "C2 1, K2 -2, K1 -3, - -1 | C1:-1 C2:1 C3:-1 C4:-1 K1:3 K2:2 | free | pads 1 - - -"},
        // Player 3's keyboard goes to player 2, who owned the wanted one.
        {"assign", "Keyboard 2", 3, "C2 1, K1 -3, K2 -2, - -1 | C1:-1 C2:1 C3:-1 C4:-1 K1:2 K2:3 | free | pads 1 - - -"},
        // A player with nothing to give takes a pad: its owner is left on no device.
        {"assign", "Controller 2", 4, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        // Nothing changes: the player's own device, an absent controller, an
        // unknown name, a player number out of range, no device to give up.
        {"assign", "Controller 2", 4, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        {"assign", "Controller 1", 2, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        {"assign", "Mouse", 2, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        {"assign", "Keyboard 1", 0, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        {"assign", "", 5, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
        {"assign", "", 1, "- -1, K1 -3, K2 -2, C2 1 | C1:-1 C2:4 C3:-1 C4:-1 K1:2 K2:3 | free | pads - - - 1"},
    });
}

TEST_F(ControllerAssignmentTest, PlayersTradeControllersAndKeyboards)
{
    start({0, 1, 2});
    EXPECT_EQ(describe(), "K1 -3, K2 -2, - -1, - -1 | C1:0 C2:0 C3:0 C4:-1 K1:1 K2:2 | free C1 C2 C3 | pads - - - -");
    // In the third row C2 belongs to player 2, so players 1 and 2 swap and the pads change from "0
    // 1" to "1 0". The free list runs in name order, which puts controllers before keyboards even
    // when a keyboard was freed first.
    runAll({
        {"assign", "Controller 1", 1, "C1 0, K2 -2, - -1, - -1 | C1:1 C2:0 C3:0 C4:-1 K1:0 K2:2 | free C2 C3 K1 | pads 0 - - -"},
        {"assign", "Controller 2", 2, "C1 0, C2 1, - -1, - -1 | C1:1 C2:2 C3:0 C4:-1 K1:0 K2:0 | free C3 K1 K2 | pads 0 1 - -"},
        {"assign", "Controller 2", 1, "C2 1, C1 0, - -1, - -1 | C1:2 C2:1 C3:0 C4:-1 K1:0 K2:0 | free C3 K1 K2 | pads 1 0 - -"},
        {"assign", "Keyboard 2", 2, "C2 1, K2 -2, - -1, - -1 | C1:0 C2:1 C3:0 C4:-1 K1:0 K2:2 | free C1 C3 K1 | pads 1 - - -"},
        {"assign", "Controller 3", 3, "C2 1, K2 -2, C3 2, - -1 | C1:0 C2:1 C3:3 C4:-1 K1:0 K2:2 | free C1 K1 | pads 1 - 2 -"},
        {"assign", "Controller 3", 2, "C2 1, C3 2, K2 -2, - -1 | C1:0 C2:1 C3:2 C4:-1 K1:0 K2:3 | free C1 K1 | pads 1 2 - -"},
        {"assign", "", 2, "C2 1, - -1, K2 -2, - -1 | C1:0 C2:1 C3:0 C4:-1 K1:0 K2:3 | free C1 C3 K1 | pads 1 - - -"},
    });
}

TEST_F(ControllerAssignmentTest, ThreeNumberingsOfAPlayersDevice)
{
    start({0, 1, 2, 3});
    struct Case
    {
        std::string device;
        int code, index;  // getDeviceCode (from 0), getDeviceIndex (from 1)
        int pad;          // joystick of getGamepad, -1 none
    };
    // Code and index agree for the keyboards (0 and 1) and for no device (2). Controllers start at
    // 3 in the code but at 2 in the index, so index 2 stands for both no device and "Controller
    // 1"; the code keeps them apart.
    const Case cases[] = {{"Keyboard 2", 1, 1, -1},   {"Keyboard 1", 0, 0, -1},   {"", 2, 2, -1},
                          {"Controller 1", 3, 2, 0}, {"Controller 2", 4, 3, 1}, {"Controller 3", 5, 4, 2},
                          {"Controller 4", 6, 5, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        // Player 1 starts on Keyboard 1, so the first row trades with player 2 and the second
        // trades back. The empty name then leaves the player without a device, and the controllers
        // follow one by one.
        assignment->assign(c.device, 1);
        EXPECT_EQ(assignment->getDeviceName(1), c.device);
        EXPECT_EQ(assignment->getDeviceCode(0), c.code);
        EXPECT_EQ(assignment->getDeviceIndex(1), c.index);
        IGamepad* pad = assignment->getGamepad(0);
        EXPECT_EQ(pad ? pad->getIndex() : -1, c.pad);
    }
    // Outside the four players: no device.
    EXPECT_EQ(assignment->getDeviceCode(4), 2);
    // Codes count players from 0, so -1 and 4 lie just outside. The index and the name count from
    // 1, so there 0 is the first number out of range.
    EXPECT_EQ(assignment->getDeviceCode(-1), 2);
    EXPECT_EQ(assignment->getDeviceIndex(0), 2);
    EXPECT_EQ(assignment->getDeviceName(0), "");
    EXPECT_EQ(assignment->getGamepad(4), nullptr);
    // An unknown name gets the same answer as a controller that is not connected.
    EXPECT_EQ(assignment->getOwner("Mouse"), -1);
}

TEST_F(ControllerAssignmentTest, APulledPadLeavesItsPlayerOnNoDeviceUntilItComesBack)
{
    start({0, 1});
    assignment->assign("Controller 1", 1);
    assignment->assign("Controller 2", 3);
    EXPECT_EQ(describe(), "C1 0, K2 -2, C2 1, - -1 | C1:1 C2:3 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads 0 - 1 -");
    // A pulled pad has owner -1 and is missing from the free list, so it cannot be assigned. Its
    // last player is remembered only until that player takes another device: player 3 loses C2,
    // takes C1, and C2 comes back free. In the last row "C3 2" stands beside an empty pad entry,
    // because the code depends on the device alone while getGamepad needs a supported model.
    runAll({
        {"pull", "", 0, "- -1, K2 -2, C2 1, - -1 | C1:-1 C2:3 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads - - 1 -"},
        {"assign", "Controller 1", 2, "- -1, K2 -2, C2 1, - -1 | C1:-1 C2:3 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads - - 1 -"},
        // Back on the same joystick: the player who lost it drives with it again.
        {"plug", "", 0, "C1 0, K2 -2, C2 1, - -1 | C1:1 C2:3 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads 0 - 1 -"},
        // Pulled, and the player takes a keyboard meanwhile: the pad comes back free.
        {"pull", "", 0, "- -1, K2 -2, C2 1, - -1 | C1:-1 C2:3 C3:-1 C4:-1 K1:0 K2:2 | free K1 | pads - - 1 -"},
        {"assign", "Keyboard 1", 1, "K1 -3, K2 -2, C2 1, - -1 | C1:-1 C2:3 C3:-1 C4:-1 K1:1 K2:2 | free | pads - - 1 -"},
        {"plug", "", 0, "K1 -3, K2 -2, C2 1, - -1 | C1:0 C2:3 C3:-1 C4:-1 K1:1 K2:2 | free C1 | pads - - 1 -"},
        // Another pad can be given to the player whose pad went.
        {"pull", "", 1, "K1 -3, K2 -2, - -1, - -1 | C1:0 C2:-1 C3:-1 C4:-1 K1:1 K2:2 | free C1 | pads - - - -"},
        {"assign", "Controller 1", 3, "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:-1 C3:-1 C4:-1 K1:1 K2:2 | free | pads - - 0 -"},
        {"plug", "", 1, "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - 0 -"},
        // A repeated connection keeps the owner; joystick 5 has no controller.
        {"tell", "", 0, "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - 0 -"},
        {"tell", "", 5, "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - 0 -"},
        {"plug", "", 5, "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:0 C3:-1 C4:-1 K1:1 K2:2 | free C2 | pads - - 0 -"},
        // A pad of no supported model is listed and can be taken, but gives no pad.
        {"plug", "Logitech Gamepad F310", 2,
         "K1 -3, K2 -2, C1 0, - -1 | C1:3 C2:0 C3:0 C4:-1 K1:1 K2:2 | free C2 C3 | pads - - 0 -"},
        {"assign", "Controller 3", 4, "K1 -3, K2 -2, C1 0, C3 2 | C1:3 C2:0 C3:4 C4:-1 K1:1 K2:2 | free C2 | pads - - 0 -"},
    });
}

/*
 * Feeds scripted joystick events to a GamepadManager and compares what its slots, its listener and
 * its printed lines show with fixed tables. The joysticks are a fake that the tests edit by hand:
 * a test first changes the fake, then calls the matching handler, because a connection event
 * carries just an index and the rest has to be read from the fake. The listener turns its calls
 * into one string, so their number, order and content are checked together. The manager prints
 * while it starts, so it is built under a stdout capture.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeJoystickState.h"
#include "Shell/GamepadListener.h"
#include "Shell/GamepadManager.h"
#include "Shell/IGamepad.h"

namespace
{
// Writes down every call, and what pad 0's menu commands read at a change.
class RecordingListener : public GamepadListener
{
public:
    explicit RecordingListener(GamepadManager& pads) : _pads(pads) {}

    void gamepadConnected(unsigned id) override { calls += "connected " + std::to_string(id) + "; "; }
    void gamepadDisconnected(unsigned id) override { calls += "disconnected " + std::to_string(id) + "; "; }
    // Asks the manager for the pad from inside the call, so the text shows whether the pad had
    // already taken the event: releasing the confirm button gives "changed 0 confirm", while a
    // listener told too early would give "changed 0". An index without a pad reads as no confirm.
    void gamepadChanged(unsigned id) override
    {
        IGamepad* pad = _pads.get(id);
        calls += "changed " + std::to_string(id) + (pad && pad->isConfirmPressed() ? " confirm" : "") + "; ";
    }

    std::string calls;

private:
    GamepadManager& _pads;
};

// A manager over `joysticks`; the lines it prints at start are not looked at.
std::unique_ptr<GamepadManager> startQuietly(FakeJoystickState& joysticks)
{
    // googletest allows one stdout capture at a time, so this one is closed before returning and
    // the caller can open its own.
    testing::internal::CaptureStdout();
    auto pads = std::make_unique<GamepadManager>(joysticks);
    testing::internal::GetCapturedStdout();
    return pads;
}

// One character for each index: the model number, or "-" where there is no pad. An Xbox One pad at
// 0 and a PS3 pad at 2 read "2-3--". Index 4 lies one past the four slots and is asked for on
// purpose.
std::string slots(const GamepadManager& pads)
{
    std::string text;
    for (unsigned i = 0; i < 5; ++i)
    {
        IGamepad* pad = pads.get(i);
        text += pad ? std::to_string(pad->getModel()) : std::string("-");
    }
    return text;
}
}

TEST(GamepadManagerTest, RecognisesEachPadByItsWindowsOrLinuxNameAndPrintsIt)
{
    struct Case
    {
        std::string name;
        int model;
    };
    const Case cases[] = {
        // Windows
        {"Controller (XBOX 360 For Windows)", 1},
        {"Controller (Xbox One For Windows)", 2},
        {"Controller (XBOX ONE For Windows)", 0},  // "One" keeps its letter case
        {"PLAYSTATION(R)3 Controller", 3},
        {"Xbox Controller", 0},
        // Linux (xpad, hid-sony, a Bluetooth Xbox One pad)
        {"Microsoft X-Box 360 pad", 1},
        {"Xbox 360 Wireless Receiver", 1},
        {"Microsoft X-Box One pad", 2},
        {"Microsoft X-Box One S pad", 2},
        {"Xbox Wireless Controller", 2},
        {"Microsoft Xbox Series S|X Controller", 2},
        {"Sony PLAYSTATION(R)3 Controller", 3},
        {"Microsoft X-Box pad v1 (US)", 0},
        {"Generic X-Box pad", 0},
        {"Sony Interactive Entertainment Wireless Controller", 0},
        {"Logitech Gamepad F310", 0},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeJoystickState joysticks;
        // Plugged before the manager exists, so its constructor has to find the pad; index 2
        // rather than 0 shows that the slot follows the joystick index.
        joysticks.plug(2, c.name, 1118, 654);
        testing::internal::CaptureStdout();
        GamepadManager pads(joysticks);
        // Only the joystick that is there is recognised, and so printed.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "DEBUG: Vendor ID: 1118; Product ID: 654; Name: " + c.name + "\n");
        EXPECT_EQ(slots(pads), c.model ? "--" + std::to_string(c.model) + "--" : "-----");
        EXPECT_EQ(pads.count(), c.model ? 1u : 0u);
        if (c.model)
        {
            EXPECT_EQ(pads.get(2)->getIndex(), 2);
        }
    }
}

TEST(GamepadManagerTest, TracksFourPadsAsTheyComeAndGoAndIgnoresAFifth)
{
    FakeJoystickState joysticks;
    joysticks.plug(1, "Controller (XBOX 360 For Windows)");
    auto managed = startQuietly(joysticks);
    GamepadManager& pads = *managed;
    RecordingListener listener(pads);
    pads.setListener(&listener);
    EXPECT_EQ(slots(pads), "-1---");

    struct Step
    {
        bool plug;
        unsigned index;
        std::string name;
        std::string slots, calls;
        unsigned count;
    };
    // The rows share one manager, so each starts from the slots the row before left: pulling 1
    // turns "2131-" into "2-31-". Their order matters.
    const Step steps[] = {
        {true, 0, "Controller (Xbox One For Windows)", "21---", "connected 0; ", 2},
        {true, 2, "PLAYSTATION(R)3 Controller", "213--", "connected 2; ", 3},
        {true, 3, "Microsoft X-Box 360 pad", "2131-", "connected 3; ", 4},
        {true, 4, "Microsoft X-Box 360 pad", "2131-", "", 4},  // a fifth pad: no slot, no call
        {true, 5, "Microsoft X-Box 360 pad", "2131-", "", 4},
        {false, 1, "", "2-31-", "disconnected 1; ", 3},
        {false, 4, "", "2-31-", "", 3},
        {true, 1, "Logitech Gamepad F310", "2-31-", "connected 1; ", 3},  // not supported, still told
        {false, 1, "", "2-31-", "disconnected 1; ", 3},
        {true, 1, "Sony PLAYSTATION(R)3 Controller", "2331-", "connected 1; ", 4},
        {false, 0, "", "-331-", "disconnected 0; ", 3},
        {false, 2, "", "-3-1-", "disconnected 2; ", 2},
        {false, 3, "", "-3---", "disconnected 3; ", 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << (s.plug ? "plug " : "pull ") << s.index << " " << s.name);
        listener.calls.clear();
        testing::internal::CaptureStdout();
        if (s.plug)
        {
            // The fake changes first: onConnected gets no name and has to learn it from the
            // joysticks.
            joysticks.plug(s.index, s.name);
            pads.onConnected(s.index);
        }
        else
        {
            joysticks.pads[s.index].connected = false;
            pads.onDisconnected(s.index);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(slots(pads), s.slots);
        EXPECT_EQ(listener.calls, s.calls);
        EXPECT_EQ(pads.count(), s.count);
        // The unsupported pad at 1 is where this differs from the joystick's own state: it is
        // plugged in, yet counts as not connected.
        for (unsigned i = 0; i < 5; ++i)
            EXPECT_EQ(pads.isConnected(i), pads.get(i) != nullptr) << "index " << i;
    }
}

TEST(GamepadManagerTest, EventsReachThePadBeforeTheListenerAndOnlyAConnectedOne)
{
    FakeJoystickState joysticks;
    joysticks.plug(0, "Controller (XBOX 360 For Windows)");
    joysticks.plug(1, "Controller (XBOX 360 For Windows)");
    auto managed = startQuietly(joysticks);
    GamepadManager& pads = *managed;
    RecordingListener listener(pads);
    pads.setListener(&listener);

    // Button 0 is confirm on this model and acts on release, so the press reports a change without
    // confirm and the release one with it.
    pads.onButtonPressed(0, 0);
    pads.onButtonReleased(0, 0);
    pads.onAxisMoved(1, JoystickAxis::X, 50.0f);
    EXPECT_EQ(listener.calls, "changed 0; changed 0 confirm; changed 1; ");

    // An empty slot, an index past the slots, and a pad whose joystick already
    // went (its disconnection not yet dispatched): dropped without a call.
    listener.calls.clear();
    joysticks.pads[1].connected = false;
    for (unsigned index : {1u, 2u, 7u})
    {
        pads.onButtonReleased(index, 0);
        pads.onButtonPressed(index, 0);
        pads.onAxisMoved(index, JoystickAxis::X, 50.0f);
    }
    EXPECT_EQ(listener.calls, "");

    // The frame's update refreshes the joysticks and ends the menu command.
    EXPECT_TRUE(pads.get(0)->isConfirmPressed());
    pads.update();
    EXPECT_EQ(joysticks.updates, 1);
    EXPECT_FALSE(pads.get(0)->isConfirmPressed());

    // No listener: events still reach the pads.
    pads.setListener(nullptr);
    // A release without a press before it is enough to set cancel.
    pads.onButtonReleased(0, 1);
    EXPECT_TRUE(pads.get(0)->isCancelPressed());
}

TEST(GamepadManagerTest, FindsPadsByJoystickIndexAndNamesTheModels)
{
    FakeJoystickState joysticks;
    joysticks.plug(3, "Controller (Xbox One For Windows)");
    auto managed = startQuietly(joysticks);
    GamepadManager& pads = *managed;
    // The code is signed, so negative values have to be turned away as well as empty slots and 4,
    // which is past the last slot.
    for (int code : {-3, -2, -1, 0, 1, 2, 4})
        EXPECT_EQ(pads.findById(code), nullptr) << code;
    EXPECT_EQ(pads.findById(3), pads.get(3));

    const std::pair<int, const char*> names[] = {{0, "Unknown"}, {1, "Xbox 360"}, {2, "Xbox One"}, {3, "PS3"},
                                                 {4, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [model, name] : names)
        EXPECT_EQ(GamepadManager::getModelName(model), name);
}

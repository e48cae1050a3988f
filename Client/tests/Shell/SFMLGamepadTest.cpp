/*
 * Builds the three gamepad models over one fake joystick and checks how raw axes, buttons and
 * events become driving values and commands. Two paths are covered. Steering, throttle, brake and
 * the race commands are polled, so those tests set the fake's state and ask the pad. Menu commands
 * come from button and axis events and stay set until update, so those tests call the handlers and
 * then read the flags. Tables hold most cases, and a scoped trace names the row that failed.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeJoystickState.h"
#include "Shell/SFMLPS3Gamepad.h"
#include "Shell/SFMLXbox360Gamepad.h"
#include "Shell/SFMLXboxOneGamepad.h"

namespace
{
enum Model
{
    Xbox360 = 1,
    XboxOne = 2,
    PS3 = 3
};

// A clock that stands at 0, for tests that do not depend on time. It is at namespace scope because
// the stopwatch goes on reading its int by reference after makePad returns.
const int NoClock = 0;

// Puts the chosen model on joystick 0; just the Xbox One takes a stopwatch. The pad keeps using
// `joysticks`, which must outlive it.
std::unique_ptr<SFMLGamepad> makePad(int model, FakeJoystickState& joysticks, const int& now = NoClock)
{
    switch (model)
    {
    case Xbox360: return std::make_unique<SFMLXbox360Gamepad>(joysticks, 0);
    case XboxOne: return std::make_unique<SFMLXboxOneGamepad>(joysticks, 0, std::make_unique<FakeStopwatch>(now));
    default: return std::make_unique<SFMLPS3Gamepad>(joysticks, 0);
    }
}

// The menu commands that are set, in the order the menus test them.
std::string menuCommands(IGamepad& pad)
{
    std::string set;
    const std::pair<bool, const char*> flags[] = {
        {pad.isConfirmPressed(), "confirm "}, {pad.isCancelPressed(), "cancel "}, {pad.isDownPressed(), "down "},
        {pad.isUpPressed(), "up "},           {pad.isRightPressed(), "right "},   {pad.isLeftPressed(), "left "}};
    for (const auto& [on, name] : flags)
    {
        if (on)
            set += name;
    }
    return set;
}

class GamepadTest : public ::testing::Test
{
protected:
    void SetUp() override { joysticks.plug(0, "pad"); }

    FakeJoystickState joysticks;
    // Declared after `joysticks`, which it refers into. Tests plug index 0 again and go on using
    // it, so plug has to refill the same element.
    FakeJoystickState::Pad& pad0 = joysticks.pads[0];
};
}

TEST_F(GamepadTest, SteeringHasADeadZoneBelow15AndStaysWithinOne)
{
    struct Case
    {
        float position, steering;
    };
    // The value is not rescaled past the dead zone: 14.9 gives 0 and 15 gives 0.15 at once.
    // Positions beyond 100 are held at 1, so 250 gives 1 and not 2.5.
    const Case cases[] = {{0.0f, 0.0f},    {14.9f, 0.0f},  {-14.9f, 0.0f}, {15.0f, 0.15f},  {-15.0f, -0.15f},
                          {50.0f, 0.5f},   {-100.0f, -1.0f}, {100.0f, 1.0f}, {250.0f, 1.0f}, {-180.0f, -1.0f}};
    for (int model : {Xbox360, XboxOne, PS3})
    {
        auto pad = makePad(model, joysticks);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "model " << model << ", X at " << c.position);
            pad0.axes[JoystickAxis::X] = c.position;
            EXPECT_FLOAT_EQ(pad->getSteering(), c.steering);
        }
    }
}

TEST_F(GamepadTest, TriggersGiveThrottleAndBrakeInEachDriversForm)
{
    const auto W = JoystickDriver::Windows;
    const auto L = JoystickDriver::Linux;
    struct Case
    {
        int model;
        JoystickDriver driver;
        float z, r;
        std::vector<int> held;
        unsigned buttonCount;
        float throttle, brake;
    };
    // On Windows a trigger value is the position over 100, so Z at 40 brakes with 0.4. On Linux it
    // is (position + 100) / 200, so R at 50 gives 150 / 200 = 0.75. Results are held between 0 and
    // 1: -120 on Linux gives 0, not -0.1.
    const Case cases[] = {
        // Windows: the Xbox 360 triggers share Z, right trigger negative; no dead zone.
        {Xbox360, W, -100, 0, {}, 16, 1, 0},
        {Xbox360, W, 40, 0, {}, 16, 0, 0.4f},
        {Xbox360, W, 5, 0, {}, 16, 0, 0.05f},
        {Xbox360, W, 0, 80, {}, 16, 0, 0},
        {Xbox360, W, -300, 0, {}, 16, 1, 0},
        {XboxOne, W, -20, 60, {}, 16, 0.6f, 0},
        {XboxOne, W, 30, -50, {}, 16, 0, 0.3f},
        {XboxOne, W, 100, 150, {}, 16, 1, 1},
        // Linux: left trigger Z, right trigger R, each from -100 at rest.
        {Xbox360, L, -100, -100, {}, 16, 0, 0},
        {Xbox360, L, -100, 100, {}, 16, 1, 0},
        {Xbox360, L, 0, -100, {}, 16, 0, 0.5f},
        {Xbox360, L, 100, 50, {}, 16, 0.75f, 1},
        {Xbox360, L, -120, -130, {}, 16, 0, 0},
        {XboxOne, L, -100, -100, {}, 16, 0, 0},
        {XboxOne, L, 100, 0, {}, 16, 0.5f, 1},
        // The PS3's triggers are buttons 9 (throttle) and 8 (brake), on both.
        {PS3, W, 0, 0, {9}, 16, 1, 0},
        {PS3, W, 0, 0, {8}, 16, 0, 1},
        {PS3, L, -100, -100, {}, 16, 0, 0},
        {PS3, L, 0, 0, {8, 9}, 16, 1, 1},
        // A pad with fewer buttons than the map is never read past its end.
        {PS3, W, 0, 0, {8, 9}, 8, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "model " << c.model << (c.driver == L ? " Linux" : " Windows") << ", Z "
                                        << c.z << ", R " << c.r << ", " << c.held.size() << " held of "
                                        << c.buttonCount);
        // Plugging again has to let go of the buttons of the last row: button 9 still held would
        // give throttle in the next PS3 row, which holds just 8.
        joysticks.plug(0, "pad");
        joysticks.driver = c.driver;
        pad0.axes[JoystickAxis::Z] = c.z;
        pad0.axes[JoystickAxis::R] = c.r;
        pad0.buttonCount = c.buttonCount;
        for (int b : c.held)
            pad0.buttons[b] = true;
        auto pad = makePad(c.model, joysticks);
        EXPECT_FLOAT_EQ(pad->getThrottle(), c.throttle);
        EXPECT_FLOAT_EQ(pad->getBrake(), c.brake);
    }
}

TEST_F(GamepadTest, ReleaseSetsOneMenuCommandUntilTheNextUpdate)
{
    struct Case
    {
        int model;
        unsigned button;
        std::string command;
    };
    const Case cases[] = {
        {Xbox360, 0, "confirm "}, {Xbox360, 1, "cancel "}, {Xbox360, 12, "down "}, {Xbox360, 11, "up "},
        {Xbox360, 14, "right "},  {Xbox360, 13, "left "},  {Xbox360, 2, ""},       {Xbox360, 8, ""},
        {Xbox360, 40, ""},        {XboxOne, 0, "confirm "}, {XboxOne, 13, "left "}, {PS3, 14, "confirm "},
        {PS3, 13, "cancel "},     {PS3, 6, "down "},       {PS3, 4, "up "},        {PS3, 5, "right "},
        {PS3, 7, "left "},        {PS3, 15, ""},           {PS3, 3, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", button " << c.button);
        auto pad = makePad(c.model, joysticks);
        // The handlers are called directly and the fake's buttons stay up, so the command comes
        // from the event alone.
        pad->onButtonPressed(c.button);
        EXPECT_EQ(menuCommands(*pad), "") << "on the press";
        pad->onButtonReleased(c.button);
        EXPECT_EQ(menuCommands(*pad), c.command) << "on the release";
        EXPECT_EQ(menuCommands(*pad), c.command) << "read again in the same frame";
        pad->update();
        EXPECT_EQ(menuCommands(*pad), "") << "in the next frame";
    }
}

TEST_F(GamepadTest, RaceCommandsFireOncePerPress)
{
    using Query = bool (IGamepad::*)();
    struct Case
    {
        int model;
        Query query;
        int button;
    };
    const Case cases[] = {
        {Xbox360, &IGamepad::isUseBonusTriggered, 0}, {Xbox360, &IGamepad::isChangeCameraTriggered, 2},
        {Xbox360, &IGamepad::isPauseTriggered, 8},    {XboxOne, &IGamepad::isUseBonusTriggered, 0},
        {XboxOne, &IGamepad::isChangeCameraTriggered, 2}, {XboxOne, &IGamepad::isPauseTriggered, 8},
        {PS3, &IGamepad::isUseBonusTriggered, 14},    {PS3, &IGamepad::isChangeCameraTriggered, 15},
        {PS3, &IGamepad::isPauseTriggered, 3},
    };
    // (button held at the query, expected answer)
    const std::pair<bool, bool> queries[] = {{false, false}, {true, true},   {true, false},
                                             {true, false},  {false, false}, {true, true}};
    for (const Case& c : cases)
    {
        auto pad = makePad(c.model, joysticks);
        int step = 0;
        for (const auto& [held, expected] : queries)
        {
            SCOPED_TRACE(testing::Message() << "model " << c.model << ", button " << c.button << ", query " << step++);
            pad0.buttons[c.button] = held;
            // An answer is true when the button is down now and was up at the query before. The
            // sequence up, down, down, down, up, down therefore gives true at the second and the
            // last query; the fifth, which sees the button up, is what arms it again.
            EXPECT_EQ(((*pad).*c.query)(), expected);
        }
    }
}

TEST_F(GamepadTest, DisconnectedPadAnswersNothingAndKeepsItsLatches)
{
    for (JoystickDriver driver : {JoystickDriver::Windows, JoystickDriver::Linux})
    {
        for (int model : {Xbox360, XboxOne, PS3})
        {
            SCOPED_TRACE(testing::Message() << "model " << model << (driver == JoystickDriver::Linux ? " Linux" : ""));
            joysticks.plug(0, "pad");
            joysticks.driver = driver;
            // With the axes at 100 and the buttons filled below, steering and brake would read 1
            // on each model if the connection were not checked.
            pad0.axes.fill(100.0f);
            auto pad = makePad(model, joysticks);
            pad->onButtonReleased(static_cast<unsigned>(pad->getConfirmButton()));
            pad0.buttons.fill(true);
            // This query takes the press and sets the latch that is looked at after the pad
            // returns; the change-camera command is left unasked until the pad is gone.
            ASSERT_TRUE(pad->isUseBonusTriggered());

            pad0.connected = false;
            EXPECT_FALSE(pad->isConnected());
            EXPECT_FALSE(pad->isLookingBack());
            EXPECT_FALSE(pad->isShowingScores());
            EXPECT_EQ(menuCommands(*pad), "");
            // While the pad is away these queries must answer without storing the button as up, or
            // the return would look like a new press.
            EXPECT_FALSE(pad->isUseBonusTriggered());
            EXPECT_FALSE(pad->isChangeCameraTriggered());
            EXPECT_FALSE(pad->isPauseTriggered());
            EXPECT_EQ(pad->getThrottle(), 0.0f);
            EXPECT_EQ(pad->getBrake(), 0.0f);
            EXPECT_EQ(pad->getSteering(), 0.0f);

            // The use-bonus latch still holds the press from before: no second edge.
            pad0.connected = true;
            EXPECT_FALSE(pad->isUseBonusTriggered());
            // The change-camera latch was never touched: its press shows now.
            EXPECT_TRUE(pad->isChangeCameraTriggered());
        }
    }
}

TEST_F(GamepadTest, XboxOneDpadGivesAtMostOneMenuCommandPer100Ms)
{
    struct Step
    {
        int ms, axis;
        float position;  // PovY upwards, as on Windows
        std::string command;
    };
    // The pause counts from the last accepted event; refused ones do not restart it, so 250 is
    // still measured from 150 although 200 came between. Two rows that set nothing prove
    // themselves later: had 270 not counted, 350 would be 200 ms after 150 and give "right "; had
    // 800 not counted, 850 would be 200 ms after 650 and give "up ".
    const Step steps[] = {
        {50, JoystickAxis::PovY, 100, ""},         // within 100 ms of construction
        {150, JoystickAxis::PovY, 100, "up "},
        {200, JoystickAxis::PovY, 100, ""},        // 50 ms later
        {250, JoystickAxis::PovX, -100, ""},       // exactly 100 ms: still too soon
        {270, JoystickAxis::X, 80, ""},            // accepted: sets nothing, restarts the pause
        {350, JoystickAxis::PovX, 100, ""},        // 80 ms after the X event
        {371, JoystickAxis::PovX, 100, "right "},
        {500, JoystickAxis::PovY, -100, "down "},
        {650, JoystickAxis::PovX, -100, "left "},
        {800, JoystickAxis::PovY, 0, ""},          // accepted, centred
        {850, JoystickAxis::PovY, 100, ""},
    };
    for (JoystickDriver driver : {JoystickDriver::Windows, JoystickDriver::Linux})
    {
        joysticks.driver = driver;
        int now = 0;
        SFMLXboxOneGamepad pad(joysticks, 0, std::make_unique<FakeStopwatch>(now));
        for (const Step& s : steps)
        {
            SCOPED_TRACE(testing::Message() << (driver == JoystickDriver::Linux ? "Linux, " : "Windows, ") << s.ms
                                            << " ms");
            now = s.ms;
            // The kernel's hat grows downwards.
            const bool flip = driver == JoystickDriver::Linux && s.axis == JoystickAxis::PovY;
            pad.onAxisMoved(s.axis, flip ? -s.position : s.position);
            EXPECT_EQ(menuCommands(pad), s.command);
            // Clears the command so that the next row shows its own; it does not restart the 100
            // ms pause.
            pad.update();
        }
    }
}

TEST_F(GamepadTest, OtherModelsTakeNoMenuCommandsFromAxes)
{
    for (int model : {Xbox360, PS3})
    {
        auto pad = makePad(model, joysticks);
        for (int axis : {JoystickAxis::PovX, JoystickAxis::PovY})
        {
            // No update runs between the four events, so a command set by one of them would still
            // show at the end.
            pad->onAxisMoved(axis, 100.0f);
            pad->onAxisMoved(axis, -100.0f);
        }
        EXPECT_EQ(menuCommands(*pad), "") << "model " << model;
    }
}

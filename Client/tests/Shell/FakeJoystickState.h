/*
 * Stands in for the joystick and time sources, so that tests need neither hardware nor waiting. A
 * test writes the pads, the driver and its own clock variable directly, and the code under test
 * reads them back through the two interfaces. The update call changes no input; it is just
 * counted.
 */
#pragma once

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "Shell/IJoystickState.h"
#include "Shell/IStopwatch.h"

// Joysticks that a test plugs, moves and presses by hand. A read past a
// pad's button count fails the test, since real SFML would read out of bounds.
class FakeJoystickState : public IJoystickState
{
public:
    struct Pad
    {
        bool connected = false;
        JoystickIdentification id;
        std::array<float, JoystickAxis::Count> axes{};
        std::array<bool, 32> buttons{};
        unsigned buttonCount = 16;
    };

    std::array<Pad, 8> pads;
    JoystickDriver driver = JoystickDriver::Windows;
    int updates = 0;

    void plug(unsigned index, const std::string& name, unsigned vendor = 0, unsigned product = 0)
    {
        // Starting from a fresh Pad drops the axes, pressed buttons and button count of an earlier
        // plug, so a test sets those after this call.
        pads[index] = Pad();
        pads[index].connected = true;
        pads[index].id = {name, vendor, product};
    }

    bool isConnected(unsigned index) override { return index < pads.size() && pads[index].connected; }
    JoystickIdentification getIdentification(unsigned index) override { return pads.at(index).id; }
    float getAxisPosition(unsigned index, int axis) override { return pads.at(index).axes.at(axis); }
    unsigned getButtonCount(unsigned index) override { return pads.at(index).buttonCount; }
    bool isButtonPressed(unsigned index, unsigned button) override
    {
        const Pad& pad = pads.at(index);
        if (button >= pad.buttonCount)
        {
            ADD_FAILURE() << "button " << button << " read on a pad with " << pad.buttonCount;
            return false;
        }
        return pad.buttons.at(button);
    }
    void update() override { ++updates; }
    JoystickDriver getDriver() override { return driver; }
};

// A stopwatch on a clock the test sets.
class FakeStopwatch : public IStopwatch
{
public:
    explicit FakeStopwatch(const int& now) : _now(now), _start(now) {}

    int getElapsedMilliseconds() override { return _now - _start; }
    void restart() override { _start = _now; }

private:
    // A reference, so the test's variable must outlive the stopwatch. Started at 100, it shows 250
    // once the variable is 350.
    const int& _now;
    int _start;
};

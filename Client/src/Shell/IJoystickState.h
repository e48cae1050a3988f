#pragma once

#include <string>

// Axis numbers as the windowing library counts them.
namespace JoystickAxis
{
enum : int
{
    X,
    Y,
    Z,
    R,
    U,
    V,
    PovX,
    PovY,
    Count
};
}

// What a joystick says of itself when it connects.
struct JoystickIdentification
{
    std::string name;  // UTF-8, may be empty
    unsigned vendorId = 0;
    unsigned productId = 0;
};

// The platform's joystick layer, which decides how a pad's analog values arrive.
// Windows (WinMM): a trigger at rest reads 0; the Xbox 360 pad's two triggers
// share axis Z (left trigger positive, right trigger negative); PovY is positive
// upwards. Linux (joydev): every trigger has an axis of its own that runs from
// -100 at rest to 100 fully pressed (left trigger Z, right trigger R, on the
// Xbox 360 pad too); PovY is positive downwards, as the kernel's hat axes are.
enum class JoystickDriver
{
    Windows,
    Linux
};

// The real-time joystick state, as the windowing library keeps it. Pads read it
// through this seam so that a test can stand in for the hardware.
class IJoystickState
{
public:
    virtual ~IJoystickState() {}

    virtual bool isConnected(unsigned index) = 0;
    virtual JoystickIdentification getIdentification(unsigned index) = 0;
    // -100 to 100 by contract, but a driver may report beyond it.
    virtual float getAxisPosition(unsigned index, int axis) = 0;
    virtual unsigned getButtonCount(unsigned index) = 0;
    // Only for a button below getButtonCount.
    virtual bool isButtonPressed(unsigned index, unsigned button) = 0;
    // Refreshes the state outside the window's event loop.
    virtual void update() = 0;
    virtual JoystickDriver getDriver() = 0;
};

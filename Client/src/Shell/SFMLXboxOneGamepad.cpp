#include "SFMLXboxOneGamepad.h"

SFMLXboxOneGamepad::SFMLXboxOneGamepad(IJoystickState& joysticks, int index, std::unique_ptr<IStopwatch> clock)
    : SFMLXboxGamepad(joysticks, index), _clock(std::move(clock))
{
}

float SFMLXboxOneGamepad::getThrottle()
{
    return getTrigger(JoystickAxis::R);
}

float SFMLXboxOneGamepad::getBrake()
{
    return getTrigger(JoystickAxis::Z);
}

void SFMLXboxOneGamepad::onAxisMoved(int axis, float position)
{
    if (_clock->getElapsedMilliseconds() <= 100)
        return;
    // The kernel's hat axes grow downwards, the Windows point-of-view angle upwards.
    const float upwards = getDriver() == JoystickDriver::Linux ? -position : position;
    if (axis == JoystickAxis::PovX)
    {
        if (position > 0.0f)
            _right = true;
        else if (position < 0.0f)
            _left = true;
    }
    else if (axis == JoystickAxis::PovY)
    {
        if (upwards > 0.0f)
            _up = true;
        else if (upwards < 0.0f)
            _down = true;
    }
    // Any accepted event restarts the pause, whatever its axis or position.
    _clock->restart();
}

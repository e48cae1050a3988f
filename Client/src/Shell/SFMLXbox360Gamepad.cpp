#include "SFMLXbox360Gamepad.h"

float SFMLXbox360Gamepad::getThrottle()
{
    // Linux gives the right trigger an axis of its own; Windows folds it into
    // the negative half of Z.
    if (getDriver() == JoystickDriver::Linux)
        return getTrigger(JoystickAxis::R);
    return positiveHalf(-getAxis(JoystickAxis::Z));
}

float SFMLXbox360Gamepad::getBrake()
{
    return getTrigger(JoystickAxis::Z);
}

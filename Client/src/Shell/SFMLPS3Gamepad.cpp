/*
 * Reads throttle and brake from two buttons, so each is either 0 or 1.
 */
#include "SFMLPS3Gamepad.h"

namespace
{
const int ThrottleButton = 9;  // R2
const int BrakeButton = 8;     // L2
}

float SFMLPS3Gamepad::getThrottle()
{
    return isHeld(ThrottleButton) ? 1.0f : 0.0f;
}

float SFMLPS3Gamepad::getBrake()
{
    return isHeld(BrakeButton) ? 1.0f : 0.0f;
}

/*
 * Adds trigger reading and a model number to the shared Xbox button map.
 */
#pragma once

#include "SFMLXboxGamepad.h"

// Microsoft's Xbox 360 pad.
class SFMLXbox360Gamepad : public SFMLXboxGamepad
{
public:
    using SFMLXboxGamepad::SFMLXboxGamepad;

    float getThrottle() override;
    float getBrake() override;
    int getModel() override { return 1; }
};

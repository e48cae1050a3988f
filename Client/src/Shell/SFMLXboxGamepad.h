#pragma once

#include "SFMLGamepad.h"

// The button map that Microsoft's Xbox 360 and Xbox One pads share; they
// differ in their triggers and D-pad.
class SFMLXboxGamepad : public SFMLGamepad
{
public:
    using SFMLGamepad::SFMLGamepad;

    int getLookBackButton() override { return 5; }
    int getScoresButton() override { return 4; }
    int getConfirmButton() override { return 0; }
    int getCancelButton() override { return 1; }
    int getDownButton() override { return 12; }
    int getUpButton() override { return 11; }
    int getRightButton() override { return 14; }
    int getLeftButton() override { return 13; }
    int getUseBonusButton() override { return 0; }
    int getChangeCameraButton() override { return 2; }
    int getPauseButton() override { return 8; }
    int getSteeringAxis() override { return JoystickAxis::X; }
};

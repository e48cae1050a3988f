/*
 * Supplies the PlayStation 3 button numbers that the base class asks for whenever it polls a
 * button or handles a release.
 */
#pragma once

#include "SFMLGamepad.h"

// Sony's PlayStation 3 pad; its triggers count as buttons, fully pressed or
// not at all.
class SFMLPS3Gamepad : public SFMLGamepad
{
public:
    using SFMLGamepad::SFMLGamepad;

    float getThrottle() override;
    float getBrake() override;
    int getModel() override { return 3; }

    int getLookBackButton() override { return 11; }
    int getScoresButton() override { return 10; }
    int getConfirmButton() override { return 14; }
    int getCancelButton() override { return 13; }
    int getDownButton() override { return 6; }
    int getUpButton() override { return 4; }
    int getRightButton() override { return 5; }
    int getLeftButton() override { return 7; }
    // Same number as confirm, without conflict: the bonus fires on the press, polled through a
    // latch, and confirm on the release event.
    int getUseBonusButton() override { return 14; }
    int getChangeCameraButton() override { return 15; }
    int getPauseButton() override { return 3; }
    int getSteeringAxis() override { return JoystickAxis::X; }
};

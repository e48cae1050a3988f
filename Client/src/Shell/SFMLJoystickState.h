#pragma once

#include "IJoystickState.h"

// The joysticks as SFML sees them; indices, axes and buttons beyond SFML's own
// limits read as absent, since SFML does not check them.
class SFMLJoystickState : public IJoystickState
{
public:
    bool isConnected(unsigned index) override;
    JoystickIdentification getIdentification(unsigned index) override;
    float getAxisPosition(unsigned index, int axis) override;
    unsigned getButtonCount(unsigned index) override;
    bool isButtonPressed(unsigned index, unsigned button) override;
    void update() override;
    JoystickDriver getDriver() override;
};

#pragma once

#include <memory>

#include "SFMLStopwatch.h"
#include "SFMLXboxGamepad.h"

// Microsoft's Xbox One pad. Its D-pad moves axes rather than buttons: a move
// gives a menu command, at most one per 100 ms, and holding it repeats none.
class SFMLXboxOneGamepad : public SFMLXboxGamepad
{
public:
    SFMLXboxOneGamepad(IJoystickState& joysticks, int index,
                       std::unique_ptr<IStopwatch> clock = std::make_unique<SFMLStopwatch>());

    float getThrottle() override;
    float getBrake() override;
    int getModel() override { return 2; }
    void onAxisMoved(int axis, float position) override;

private:
    std::unique_ptr<IStopwatch> _clock;
};

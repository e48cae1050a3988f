/*
 * Turns raw joystick state into driving and menu input. Menu flags come from events: a button
 * release sets one, and it lasts until update() clears them all, so it must be read before then.
 * Driving input is polled instead, with a latch for each one-shot action. Button and axis numbers
 * come from the derived model through virtual getters.
 */
#include "SFMLGamepad.h"

#include <algorithm>
#include <cmath>

SFMLGamepad::SFMLGamepad(IJoystickState& joysticks, int index) : _joysticks(joysticks), _index(index) {}

bool SFMLGamepad::isConnected()
{
    return _joysticks.isConnected(static_cast<unsigned>(_index));
}

bool SFMLGamepad::isLookingBack()
{
    return isHeld(getLookBackButton());
}

bool SFMLGamepad::isShowingScores()
{
    return isHeld(getScoresButton());
}

// Hides a flag that was set before the pad was unplugged.
bool SFMLGamepad::menuFlag(bool flag)
{
    return flag && isConnected();
}

bool SFMLGamepad::isConfirmPressed()
{
    return menuFlag(_confirm);
}

bool SFMLGamepad::isCancelPressed()
{
    return menuFlag(_cancel);
}

bool SFMLGamepad::isDownPressed()
{
    return menuFlag(_down);
}

bool SFMLGamepad::isUpPressed()
{
    return menuFlag(_up);
}

bool SFMLGamepad::isRightPressed()
{
    return menuFlag(_right);
}

bool SFMLGamepad::isLeftPressed()
{
    return menuFlag(_left);
}

// Reports a press once per hold by comparing with the previous call. Polls reading up, down, down,
// up give false, true, false, false. Each call uses up the press, so a second caller in the same
// frame would miss it.
bool SFMLGamepad::rises(int button, bool& latch)
{
    // Leaves the latch as it was while the pad is away.
    if (!isConnected())
        return false;
    const bool held = isHeld(button);
    const bool rose = held && !latch;
    latch = held;
    return rose;
}

bool SFMLGamepad::isUseBonusTriggered()
{
    return rises(getUseBonusButton(), _useBonusLatch);
}

bool SFMLGamepad::isChangeCameraTriggered()
{
    return rises(getChangeCameraButton(), _changeCameraLatch);
}

bool SFMLGamepad::isPauseTriggered()
{
    return rises(getPauseButton(), _pauseLatch);
}

float SFMLGamepad::getSteering()
{
    return applyDeadZone(getAxis(getSteeringAxis()), true);
}

void SFMLGamepad::update()
{
    _confirm = _cancel = _down = _up = _right = _left = false;
}

void SFMLGamepad::onButtonPressed(unsigned) {}

void SFMLGamepad::onButtonReleased(unsigned button)
{
    const int released = static_cast<int>(button);
    // First match wins: confirm and use bonus share a button, but only menu flags are set here.
    if (released == getConfirmButton())
        _confirm = true;
    else if (released == getCancelButton())
        _cancel = true;
    else if (released == getDownButton())
        _down = true;
    else if (released == getUpButton())
        _up = true;
    else if (released == getRightButton())
        _right = true;
    else if (released == getLeftButton())
        _left = true;
}

void SFMLGamepad::onAxisMoved(int, float) {}

int SFMLGamepad::getIndex()
{
    return _index;
}

float SFMLGamepad::applyDeadZone(float position, bool deadZone)
{
    // Values outside the zone are not rescaled: 14 gives 0, but 15 gives 0.15 at once.
    if (deadZone && std::fabs(position) < 15.0f)
        return 0.0f;
    return position / 100.0f;
}

bool SFMLGamepad::isHeld(int button)
{
    const unsigned index = static_cast<unsigned>(_index);
    if (button < 0 || !_joysticks.isConnected(index))
        return false;
    // A pad with fewer buttons than its model's map (a clone, another driver) must not be read past its end.
    const unsigned b = static_cast<unsigned>(button);
    return b < _joysticks.getButtonCount(index) && _joysticks.isButtonPressed(index, b);
}

float SFMLGamepad::getAxis(int axis)
{
    const unsigned index = static_cast<unsigned>(_index);
    if (!_joysticks.isConnected(index))
        return 0.0f;
    // Some drivers overshoot the documented range; the race expects fractions within -1..1.
    return std::clamp(_joysticks.getAxisPosition(index, axis), -100.0f, 100.0f);
}

float SFMLGamepad::positiveHalf(float position)
{
    return position < 0.0f ? 0.0f : applyDeadZone(position, false);
}

float SFMLGamepad::getTrigger(int axis)
{
    // Needed although getAxis checks too: its 0 for a missing pad would become (0 + 100) / 2 = 50
    // on Linux, a half-pressed trigger.
    if (!isConnected())
        return 0.0f;
    const float position = getAxis(axis);
    // Linux positions run from -100 at rest, so -100, 0 and 100 give 0, 0.5 and 1. Elsewhere the
    // position is used as it is and a negative one counts as 0.
    return positiveHalf(getDriver() == JoystickDriver::Linux ? (position + 100.0f) / 2.0f : position);
}

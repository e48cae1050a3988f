#pragma once

#include "IGamepad.h"
#include "IJoystickState.h"

// A pad read through the windowing library's joystick state for one joystick
// index. The models say which buttons and axes do what and how the triggers
// read; a disconnected joystick answers false and 0 everywhere.
class SFMLGamepad : public IGamepad
{
public:
    SFMLGamepad(IJoystickState& joysticks, int index);

    bool isConnected() override;
    bool isLookingBack() override;
    bool isShowingScores() override;
    bool isConfirmPressed() override;
    bool isCancelPressed() override;
    bool isDownPressed() override;
    bool isUpPressed() override;
    bool isRightPressed() override;
    bool isLeftPressed() override;
    bool isUseBonusTriggered() override;
    bool isChangeCameraTriggered() override;
    bool isPauseTriggered() override;
    float getSteering() override;
    void update() override;
    void onButtonPressed(unsigned button) override;
    void onButtonReleased(unsigned button) override;
    void onAxisMoved(int axis, float position) override;
    int getIndex() override;

    virtual int getLookBackButton() = 0;
    virtual int getScoresButton() = 0;
    virtual int getConfirmButton() = 0;
    virtual int getCancelButton() = 0;
    virtual int getDownButton() = 0;
    virtual int getUpButton() = 0;
    virtual int getRightButton() = 0;
    virtual int getLeftButton() = 0;
    virtual int getUseBonusButton() = 0;
    virtual int getChangeCameraButton() = 0;
    virtual int getPauseButton() = 0;
    virtual int getSteeringAxis() = 0;

    // Position (-100 to 100) to a fraction; with the dead zone, |position| < 15 gives 0.
    static float applyDeadZone(float position, bool deadZone);
    // 0 for a negative position, else the position as a fraction (no dead zone).
    static float positiveHalf(float position);

protected:
    // Real-time state; false for a button the joystick does not have.
    bool isHeld(int button);
    // Real-time position, held to -100..100.
    float getAxis(int axis);
    // A trigger with an axis of its own, 0 at rest to 1 fully pressed, in the
    // driver's form (see JoystickDriver).
    float getTrigger(int axis);
    JoystickDriver getDriver() { return _joysticks.getDriver(); }

    // The menu flags, set by releases (or the Xbox One's D-pad) until the next update.
    bool _confirm = false;
    bool _cancel = false;
    bool _down = false;
    bool _up = false;
    bool _right = false;
    bool _left = false;

private:
    bool menuFlag(bool flag);
    bool rises(int button, bool& latch);

    IJoystickState& _joysticks;
    const int _index;
    bool _useBonusLatch = false;
    bool _changeCameraLatch = false;
    bool _pauseLatch = false;
};

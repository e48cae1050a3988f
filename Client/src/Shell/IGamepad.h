#pragma once

// A game controller as the menus and the race read it.
class IGamepad
{
public:
    virtual ~IGamepad() {}

    virtual bool isConnected() = 0;
    virtual bool isLookingBack() = 0;
    virtual bool isShowingScores() = 0;
    // Menu commands: set when their button is released, for one frame.
    virtual bool isConfirmPressed() = 0;
    virtual bool isCancelPressed() = 0;
    virtual bool isDownPressed() = 0;
    virtual bool isUpPressed() = 0;
    virtual bool isRightPressed() = 0;
    virtual bool isLeftPressed() = 0;
    // Race commands: true once per press.
    virtual bool isUseBonusTriggered() = 0;
    virtual bool isChangeCameraTriggered() = 0;
    virtual bool isPauseTriggered() = 0;
    virtual float getThrottle() = 0;  // 0 to 1
    virtual float getBrake() = 0;     // 0 to 1
    virtual float getSteering() = 0;  // -1 to 1
    virtual void update() = 0;
    virtual void onButtonPressed(unsigned button) = 0;
    virtual void onButtonReleased(unsigned button) = 0;
    virtual void onAxisMoved(int axis, float position) = 0;
    virtual int getModel() = 0;
    virtual int getIndex() = 0;
};

#pragma once

// Told by the gamepad manager when a pad comes, goes or changes (ids are joystick ids 0 to 3).
class GamepadListener
{
public:
    GamepadListener() {}
    virtual ~GamepadListener() {}

    virtual void gamepadConnected(unsigned id) = 0;
    virtual void gamepadDisconnected(unsigned id) = 0;
    virtual void gamepadChanged(unsigned id) = 0;
};

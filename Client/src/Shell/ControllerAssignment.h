#pragma once

class GamepadManager;

// Which device each of the four local players drives with.
class ControllerAssignment
{
public:
    explicit ControllerAssignment(GamepadManager* gamepadManager);

    void onConnected(unsigned id);
    void onDisconnected(unsigned id);

private:
    GamepadManager* _gamepadManager;
};

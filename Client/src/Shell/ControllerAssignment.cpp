#include "ControllerAssignment.h"

ControllerAssignment::ControllerAssignment(GamepadManager* gamepadManager)
    : _gamepadManager(gamepadManager)
{
}

void ControllerAssignment::onConnected(unsigned id)
{
    (void)id;
}

void ControllerAssignment::onDisconnected(unsigned id)
{
    (void)id;
}

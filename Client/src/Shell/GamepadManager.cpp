#include "GamepadManager.h"

#include <iostream>

#include "GamepadListener.h"
#include "IGamepad.h"
#include "SFMLJoystickState.h"
#include "SFMLPS3Gamepad.h"
#include "SFMLXbox360Gamepad.h"
#include "SFMLXboxOneGamepad.h"
#include "Utils.h"

GamepadManager::GamepadManager() : _ownJoysticks(new SFMLJoystickState()), _joysticks(*_ownJoysticks)
{
    createAll();
}

GamepadManager::GamepadManager(IJoystickState& joysticks) : _joysticks(joysticks)
{
    createAll();
}

void GamepadManager::createAll()
{
    for (unsigned i = 0; i < SlotCount; ++i)
        _slots[i] = create(i);
}

GamepadManager::~GamepadManager() {}

int GamepadManager::modelOfName(const std::string& name)
{
    // Windows names the pads after their driver ("Controller (XBOX 360 For
    // Windows)"); Linux takes the names its kernel drivers give: xpad writes
    // "X-Box" ("Microsoft X-Box 360 pad", "Microsoft X-Box One S pad") and
    // calls the newest pads "Microsoft Xbox Series S|X Controller", an Xbox One
    // pad over Bluetooth calls itself "Xbox Wireless Controller", and hid-sony
    // keeps "Sony PLAYSTATION(R)3 Controller". "One" is matched in its own
    // letter case, as on Windows.
    const bool xbox = contains(name, "Xbox", true) || contains(name, "X-Box", true);
    if (xbox && contains(name, "360", false))
        return 1;
    if (xbox && (contains(name, "One", false) || contains(name, "Xbox Wireless Controller", false) ||
                 contains(name, "Xbox Series", false)))
        return 2;
    if (contains(name, "Playstation", true) && contains(name, "3", false))
        return 3;
    return 0;
}

int GamepadManager::recognise(unsigned index)
{
    const JoystickIdentification id = _joysticks.getIdentification(index);
    std::cout << "DEBUG: Vendor ID: " << id.vendorId << "; Product ID: " << id.productId << "; Name: " << id.name
              << std::endl;
    return modelOfName(id.name);
}

std::unique_ptr<IGamepad> GamepadManager::create(unsigned index)
{
    // Only a joystick that is there is recognised, so standard output gets one
    // line per pad rather than one per empty index.
    if (index >= SlotCount || !_joysticks.isConnected(index))
        return nullptr;
    const int joystick = static_cast<int>(index);
    switch (recognise(index))
    {
    case 1: return std::make_unique<SFMLXbox360Gamepad>(_joysticks, joystick);
    case 2: return std::make_unique<SFMLXboxOneGamepad>(_joysticks, joystick);
    case 3: return std::make_unique<SFMLPS3Gamepad>(_joysticks, joystick);
    default: return nullptr;
    }
}

IGamepad* GamepadManager::get(unsigned index) const
{
    return index < SlotCount ? _slots[index].get() : nullptr;
}

IGamepad* GamepadManager::findById(int index) const
{
    for (const auto& pad : _slots)
    {
        if (pad && pad->getIndex() == index)
            return pad.get();
    }
    return nullptr;
}

bool GamepadManager::isConnected(unsigned index) const
{
    IGamepad* pad = get(index);
    return pad != nullptr && pad->isConnected();
}

unsigned GamepadManager::count() const
{
    unsigned filled = 0;
    for (const auto& pad : _slots)
    {
        if (pad)
            ++filled;
    }
    return filled;
}

std::string GamepadManager::getModelName(int model)
{
    switch (model)
    {
    case 1: return "Xbox 360";
    case 2: return "Xbox One";
    case 3: return "PS3";
    default: return "Unknown";
    }
}

void GamepadManager::update()
{
    _joysticks.update();
    for (auto& pad : _slots)
    {
        if (pad)
            pad->update();
    }
}

void GamepadManager::onConnected(unsigned index)
{
    if (index >= SlotCount)
        return;
    _slots[index].reset();
    _slots[index] = create(index);
    if (_listener)
        _listener->gamepadConnected(index);
}

void GamepadManager::onDisconnected(unsigned index)
{
    if (index >= SlotCount)
        return;
    _slots[index].reset();
    if (_listener)
        _listener->gamepadDisconnected(index);
}

IGamepad* GamepadManager::eventTarget(unsigned index) const
{
    return isConnected(index) ? _slots[index].get() : nullptr;
}

void GamepadManager::onButtonPressed(unsigned index, unsigned button)
{
    if (IGamepad* pad = eventTarget(index))
    {
        pad->onButtonPressed(button);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

void GamepadManager::onButtonReleased(unsigned index, unsigned button)
{
    if (IGamepad* pad = eventTarget(index))
    {
        pad->onButtonReleased(button);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

void GamepadManager::onAxisMoved(unsigned index, int axis, float position)
{
    if (IGamepad* pad = eventTarget(index))
    {
        pad->onAxisMoved(axis, position);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

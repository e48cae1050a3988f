#include "GamepadManager.h"

#include "GamepadListener.h"
#include "IGamepad.h"

GamepadManager::GamepadManager()
{
    for (unsigned i = 0; i < SlotCount; ++i)
        _slots[i].reset(create(i));
}

GamepadManager::~GamepadManager() {}

IGamepad* GamepadManager::create(unsigned index)
{
    (void)index;
    return nullptr;  // no pad model is recognised yet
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
    _slots[index].reset(create(index));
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

void GamepadManager::onButtonPressed(unsigned index, unsigned button)
{
    if (IGamepad* pad = get(index))
    {
        pad->onButtonPressed(button);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

void GamepadManager::onButtonReleased(unsigned index, unsigned button)
{
    if (IGamepad* pad = get(index))
    {
        pad->onButtonReleased(button);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

void GamepadManager::onAxisMoved(unsigned index, int axis, float position)
{
    if (IGamepad* pad = get(index))
    {
        pad->onAxisMoved(axis, position);
        if (_listener)
            _listener->gamepadChanged(index);
    }
}

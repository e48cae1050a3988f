/*
 * Tracks which player drives with which device in two views that must change together: owners maps
 * each device name to a player, Free or Absent, and playerDevices holds the device code of each
 * player. Connection events update both and remember in pulledFrom who lost a pad, so that a
 * returning pad can find its player. assign swaps devices between players and cancels that memory.
 * The getters translate the stored codes into the numberings their callers use.
 */
#include "ControllerAssignment.h"

#include "GamepadManager.h"

namespace
{
const std::string FirstKeyboardName = "Keyboard 1";
const std::string SecondKeyboardName = "Keyboard 2";

// Free and Absent both fail this test, so an owner value can be checked here before it is used as
// an index.
bool isPlayer(int player)
{
    return player >= 1 && player <= static_cast<int>(ControllerAssignment::PlayerCount);
}
}

ControllerAssignment::ControllerAssignment(GamepadManager* gamepadManager) : _gamepadManager(gamepadManager)
{
    owners[FirstKeyboardName] = 1;
    owners[SecondKeyboardName] = 2;
    for (unsigned id = 0; id < PlayerCount; ++id)
        owners[controllerName(id)] = Absent;
    // Pads that were connected before this object existed are taken in through the same path as
    // later arrivals.
    for (unsigned id = 0; id < PlayerCount; ++id)
    {
        if (_gamepadManager->isConnected(id))
            onConnected(id);
    }
}

std::string ControllerAssignment::controllerName(unsigned id)
{
    return "Controller " + std::to_string(id + 1);
}

void ControllerAssignment::onConnected(unsigned id)
{
    if (id >= PlayerCount)
        return;
    const std::string name = controllerName(id);
    // A second connection without a disconnection between keeps the owner.
    if (!joystickIds.emplace(name, id).second)
        return;
    // The memory is used once: it is cleared even when the pad ends up free.
    const int player = pulledFrom[id];
    pulledFrom[id] = 0;
    if (isPlayer(player) && playerDevices[player - 1] == NoDevice)
    {
        owners[name] = player;
        playerDevices[player - 1] = static_cast<int>(id);
    }
    else
    {
        owners[name] = Free;
    }
}

void ControllerAssignment::onDisconnected(unsigned id)
{
    if (id >= PlayerCount)
        return;
    const std::string name = controllerName(id);
    joystickIds.erase(name);
    // Must be read before the next line overwrites it. On a repeated disconnection it is Absent,
    // so pulledFrom keeps the player recorded the first time.
    const int player = owners[name];
    owners[name] = Absent;
    // The player stops steering (the race goes on) and holds nothing that is gone.
    if (isPlayer(player) && playerDevices[player - 1] == static_cast<int>(id))
    {
        playerDevices[player - 1] = NoDevice;
        pulledFrom[id] = player;
    }
}

std::vector<std::string> ControllerAssignment::getAvailableDevices() const
{
    std::vector<std::string> free;
    for (const auto& [device, owner] : owners)
    {
        if (owner == Free)
            free.push_back(device);
    }
    return free;
}

void ControllerAssignment::assign(const std::string& device, int player)
{
    if (!isPlayer(player))
        return;
    if (device.empty())
    {
        // Choosing no device also gives up a pulled pad; otherwise its return would put the player
        // back on it.
        forgetPulled(player);
        playerDevices[player - 1] = NoDevice;
        for (auto& entry : owners)
        {
            if (entry.second == player)
                entry.second = Free;
        }
        return;
    }
    const auto wanted = owners.find(device);
    // An absent controller cannot be driven; taking it would give a code no pad answers to.
    if (wanted == owners.end() || wanted->second == Absent)
        return;
    // Done only once the request is known to be valid, so a refused one leaves the claim on a
    // pulled pad intact.
    forgetPulled(player);
    const int previousOwner = wanted->second;
    // If player 1 on "Keyboard 1" takes "Controller 1" from player 3, player 3 gets "Keyboard 1"
    // with code -3 and player 1 gets code 0. Asking for the device already held swaps it with
    // itself and changes nothing.
    const std::string given = firstDeviceOf(player);
    if (!given.empty())
    {
        // The player's own device changes hands with the wanted one.
        owners[given] = previousOwner;
        if (isPlayer(previousOwner))
            playerDevices[previousOwner - 1] = codeOf(given);
    }
    else if (isPlayer(previousOwner))
    {
        // Nothing to give back: the previous owner is left on no device.
        playerDevices[previousOwner - 1] = NoDevice;
    }
    wanted->second = player;
    playerDevices[player - 1] = codeOf(device);
}

int ControllerAssignment::getOwner(const std::string& device) const
{
    const auto found = owners.find(device);
    return found != owners.end() ? found->second : Absent;
}

std::string ControllerAssignment::getDeviceName(int player) const
{
    return isPlayer(player) ? firstDeviceOf(player) : std::string();
}

IGamepad* ControllerAssignment::getGamepad(int playerIndex) const
{
    return _gamepadManager->findById(codeForPlayer(playerIndex + 1));
}

int ControllerAssignment::getDeviceCode(int playerIndex) const
{
    // Shifts the codes -3 to 3 onto 0 to 6, so -2 gives 1 and joystick 0 gives 3.
    return codeForPlayer(playerIndex + 1) + 3;
}

int ControllerAssignment::getDeviceIndex(int player) const
{
    const int code = codeForPlayer(player);
    // Keyboards shift by 3 and pads by 2, because the list has no entry for no device: joystick 3
    // gives 5, the last of six.
    return code < 0 ? code + 3 : code + 2;
}

int ControllerAssignment::codeOf(const std::string& device) const
{
    if (device == FirstKeyboardName)
        return FirstKeyboard;
    if (device == SecondKeyboardName)
        return SecondKeyboard;
    // joystickIds holds connected pads only, so a pad that is gone gives NoDevice.
    const auto id = joystickIds.find(device);
    return id != joystickIds.end() ? static_cast<int>(id->second) : NoDevice;
}

std::string ControllerAssignment::firstDeviceOf(int player) const
{
    // A player owns at most one device, so the first match is the whole answer.
    for (const auto& [device, owner] : owners)
    {
        if (owner == player)
            return device;
    }
    return std::string();
}

void ControllerAssignment::forgetPulled(int player)
{
    for (int& from : pulledFrom)
    {
        if (from == player)
            from = 0;
    }
}

int ControllerAssignment::codeForPlayer(int player) const
{
    return isPlayer(player) ? playerDevices[player - 1] : NoDevice;
}

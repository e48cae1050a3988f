#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class GamepadManager;
class IGamepad;

// Which device each of the four local players drives with: "Keyboard 1",
// "Keyboard 2", "Controller 1" to "Controller 4" (the pad on joystick 0 to 3)
// or none. Players are numbered from 1 where a device is assigned or named
// (assign, getDeviceName, getDeviceIndex) and indexed from 0 where a device
// is used (getGamepad, getDeviceCode).
//
// A player always owns exactly the device its code names, or nothing with
// code NoDevice: a pad that is pulled leaves its player on no device, and
// the pad goes back to that player when it returns, unless the player has
// chosen another device (or none) meanwhile.
class ControllerAssignment
{
public:
    // Player device codes.
    static constexpr int FirstKeyboard = -3;
    static constexpr int SecondKeyboard = -2;
    static constexpr int NoDevice = -1;  // else the joystick index 0 to 3
    // Owners besides the player numbers 1 to 4.
    static constexpr int Free = 0;
    static constexpr int Absent = -1;

    static constexpr unsigned PlayerCount = 4;

    explicit ControllerAssignment(GamepadManager* gamepadManager);

    // The name of the controller on joystick `id`: "Controller " and id + 1.
    static std::string controllerName(unsigned id);

    // A joystick came (0 to 3; others are ignored): its controller is free, or
    // back with the player it was pulled from.
    void onConnected(unsigned id);
    // A joystick went: its controller is absent and its player on no device.
    void onDisconnected(unsigned id);

    // The free devices in name order (controllers before keyboards).
    std::vector<std::string> getAvailableDevices() const;
    // Gives `device` to player 1 to 4; the player's previous device goes to
    // the device's previous owner, or becomes free. The empty name leaves the
    // player on no device. An absent controller or an unknown name changes nothing.
    void assign(const std::string& device, int player);
    // 0 free, -1 absent, else the player number; -1 for a name that is not a device.
    int getOwner(const std::string& device) const;
    // The player's device (player 1 to 4), or the empty text.
    std::string getDeviceName(int player) const;
    // The pad of player index 0 to 3; null for keyboards, no device, or a
    // controller of no supported model.
    IGamepad* getGamepad(int playerIndex) const;
    // Player index 0 to 3: 0 and 1 the keyboards (the binding suffixes ""
    // and "2"), 2 none, 3 + k the controller on joystick k.
    int getDeviceCode(int playerIndex) const;
    // Player 1 to 4, counted in the list "Keyboard 1", "Keyboard 2",
    // "Controller 1" to "Controller 4": none and the first controller both give 2.
    int getDeviceIndex(int player) const;

private:
    // The device code of a device that is present.
    int codeOf(const std::string& device) const;
    // The first device in name order that `player` owns, or the empty text.
    std::string firstDeviceOf(int player) const;
    void forgetPulled(int player);
    // The code of player 1 to 4; NoDevice for another number.
    int codeForPlayer(int player) const;

    GamepadManager* _gamepadManager;
    std::map<std::string, unsigned> joystickIds;
    std::map<std::string, int> owners;
    // At start the two keyboard halves, and every connected controller free.
    std::array<int, PlayerCount> playerDevices{FirstKeyboard, SecondKeyboard, NoDevice, NoDevice};
    // Per joystick index: the player its pad was pulled from (0: none).
    std::array<int, PlayerCount> pulledFrom{};
};

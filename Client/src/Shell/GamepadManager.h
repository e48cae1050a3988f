#pragma once

#include <array>
#include <memory>
#include <string>

class GamepadListener;
class IGamepad;
class IJoystickState;

// Owns one gamepad object per connected joystick (indices 0 to 3), feeds
// them the window's joystick events and tells the current screen. Nobody
// else keeps a pad: a pad is looked up here each time it is needed, so a
// disconnection never leaves a pointer to a deleted pad behind.
class GamepadManager
{
public:
    static constexpr unsigned SlotCount = 4;

    // The joysticks as SFML reports them.
    GamepadManager();
    // The joysticks as `joysticks` reports them; it must outlive the manager.
    explicit GamepadManager(IJoystickState& joysticks);
    ~GamepadManager();

    // The pad model of a joystick's name (0: none we support), after printing
    // its identification on standard output.
    int recognise(unsigned index);
    // A pad object for the joystick, or null when nothing we support is there.
    std::unique_ptr<IGamepad> create(unsigned index);

    void setListener(GamepadListener* listener) { _listener = listener; }
    GamepadListener* getListener() const { return _listener; }

    IGamepad* get(unsigned index) const;
    // The pad whose joystick index is `index`; null for the negative device codes.
    IGamepad* findById(int index) const;
    bool isConnected(unsigned index) const;
    unsigned count() const;
    static std::string getModelName(int model);

    // Once per frame, after the frame's events: clears the pads' menu commands.
    void update();
    void onConnected(unsigned index);
    void onDisconnected(unsigned index);
    void onButtonPressed(unsigned index, unsigned button);
    void onButtonReleased(unsigned index, unsigned button);
    void onAxisMoved(unsigned index, int axis, float position);

private:
    void createAll();
    static int modelOfName(const std::string& name);
    // The pad that a button or axis event of `index` is for; null drops the event.
    IGamepad* eventTarget(unsigned index) const;

    std::unique_ptr<IJoystickState> _ownJoysticks;
    IJoystickState& _joysticks;
    std::array<std::unique_ptr<IGamepad>, SlotCount> _slots;
    GamepadListener* _listener = nullptr;
};

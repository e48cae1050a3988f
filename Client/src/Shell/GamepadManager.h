#pragma once

#include <array>
#include <memory>
#include <string>

class GamepadListener;
class IGamepad;

// Owns one gamepad object per connected joystick (indices 0 to 3), feeds
// them the window's joystick events and tells the current screen.
class GamepadManager
{
public:
    static constexpr unsigned SlotCount = 4;

    GamepadManager();
    ~GamepadManager();

    void setListener(GamepadListener* listener) { _listener = listener; }
    GamepadListener* getListener() const { return _listener; }

    IGamepad* get(unsigned index) const;
    IGamepad* findById(int index) const;
    bool isConnected(unsigned index) const;
    unsigned count() const;
    static std::string getModelName(int model);

    void update();
    void onConnected(unsigned index);
    void onDisconnected(unsigned index);
    void onButtonPressed(unsigned index, unsigned button);
    void onButtonReleased(unsigned index, unsigned button);
    void onAxisMoved(unsigned index, int axis, float position);

private:
    IGamepad* create(unsigned index);

    std::array<std::unique_ptr<IGamepad>, SlotCount> _slots;
    GamepadListener* _listener = nullptr;
};

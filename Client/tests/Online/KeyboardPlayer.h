#pragma once

#include <chrono>
#include <string>

class ClientProcess;

// Plays a running `korvane` from the keyboard, as a player at the desktop
// would: keys and typed text reach its window through the X server
// (xdotool, after putting the keyboard focus on the window), and what the
// game did is read from its log and its settings file.
class KeyboardPlayer
{
public:
    explicit KeyboardPlayer(ClientProcess& client);

    // Waits for the window and its first drawn frames; false when it does not
    // come. With a second game on the display, its window is told apart from
    // the one the other player has.
    bool waitForMenu(const KeyboardPlayer* other = nullptr, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Key names as xdotool takes them ("Tab", "Return", "Escape", "ctrl+a"), one after the other.
    bool press(const std::string& keys);
    bool type(const std::string& text);
    // A key held down until keyUp (the race reads held keys).
    bool keyDown(const std::string& key);
    bool keyUp(const std::string& key);
    // Selects the focused field's text and types over it.
    bool replace(const std::string& text);

    std::string log() const;
    // Waits until the log holds the line's text.
    bool waitForLog(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
    std::string settings() const;

private:
    bool focus();

    ClientProcess& client;
    std::string window;  // X id in decimal
};

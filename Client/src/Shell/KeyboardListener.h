#pragma once

#include "Keyboard.h"

// Receives the key events of the main loop; the current screen is the one listener.
class KeyboardListener
{
public:
    KeyboardListener() {}
    virtual ~KeyboardListener() {}

    virtual bool keyPressed(Keyboard::Key key, bool alt, bool control, bool shift, bool system) = 0;
    virtual bool keyReleased(Keyboard::Key key, bool alt, bool control, bool shift, bool system) = 0;
    virtual bool textEntered(unsigned codePoint) = 0;
};

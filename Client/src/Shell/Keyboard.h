#pragma once

#include <map>
#include <string>

#include <CEGUI/InputEvent.h>

class KeyboardListener;

// The program's key numbering (that of SFML 2's sf::Keyboard::Key, which the
// settings file stores) and its translations towards the GUI and display text.
class Keyboard
{
public:
    enum Key
    {
        Unknown = -1,
        A = 0, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
        Escape,
        LControl, LShift, LAlt, LSystem, RControl, RShift, RAlt, RSystem,
        Menu,
        LBracket, RBracket, SemiColon, Comma, Period, Quote, Slash, BackSlash, Tilde, Equal, Dash,
        Space, Return, BackSpace, Tab,
        PageUp, PageDown, End, Home, Insert, Delete,
        Add, Subtract, Multiply, Divide,
        Left, Right, Up, Down,
        Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
        Pause,
        KeyCount  // not a key: the number of keys
    };

    Keyboard();
    virtual ~Keyboard();

    virtual bool isKeyPressed(Key key) = 0;

    void setListener(KeyboardListener* listener) { _listener = listener; }
    KeyboardListener* getListener() const { return _listener; }

    // A code outside the table (a hand-edited binding) gives CEGUI's Unknown.
    CEGUI::Key::Scan toCEGUIKey(Key key) const;
    Key fromCEGUIKey(CEGUI::Key::Scan scan) const;
    std::string getKeyName(Key key) const;

    static bool isKey(int code) { return code >= Unknown && code < KeyCount; }

private:
    KeyboardListener* _listener = nullptr;
    std::map<Key, CEGUI::Key::Scan> _scanCodes;
    std::map<Key, std::string> _names;
};

#pragma once

#include "Keyboard.h"

class Window;

// The keyboard as SFML reports it; keys count only while our window has the focus.
class SFMLKeyboard : public Keyboard
{
public:
    explicit SFMLKeyboard(Window* window);

    bool isKeyPressed(Key key) override;

    // SFML's key code to ours; a code SFML adds beyond our table gives Unknown.
    static Key fromSFMLKey(int sfmlKey);

private:
    Window* _window;
};

#pragma once

#include "Mouse.h"

// The mouse as SFML reports it (no focus test: a held button is held).
class SFMLMouse : public Mouse
{
public:
    SFMLMouse();

    bool isButtonPressed(Button button) override;
    sf::Vector2i getPosition() override;  // desktop coordinates

    // SFML's button code to ours; an unknown code gives NoButton.
    static Button fromSFMLButton(int sfmlButton);
};

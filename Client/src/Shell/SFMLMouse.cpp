/*
 * Reads the mouse through SFML's global state, converting button codes by cast since both
 * numberings agree.
 */
#include "SFMLMouse.h"

#include <SFML/Window/Mouse.hpp>

SFMLMouse::SFMLMouse() {}

bool SFMLMouse::isButtonPressed(Button button)
{
    // Also turns away NoButton, whose -1 is no SFML button.
    if (button < Left || button > XButton2)
        return false;
    return sf::Mouse::isButtonPressed(static_cast<sf::Mouse::Button>(button));
}

sf::Vector2i SFMLMouse::getPosition()
{
    return sf::Mouse::getPosition();
}

Mouse::Button SFMLMouse::fromSFMLButton(int sfmlButton)
{
    if (sfmlButton < Left || sfmlButton > XButton2)
        return NoButton;
    return static_cast<Button>(sfmlButton);
}

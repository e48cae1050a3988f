#include "SFMLKeyboard.h"

#include <SFML/Window/Keyboard.hpp>

#include "Window.h"

static_assert(static_cast<int>(sf::Keyboard::KeyCount) == Keyboard::KeyCount,
              "our key numbering is SFML's");

SFMLKeyboard::SFMLKeyboard(Window* window)
    : _window(window)
{
}

bool SFMLKeyboard::isKeyPressed(Key key)
{
    if (!_window->hasFocus())
        return false;
    // A hand-edited binding may name no key: SFML must not be asked about it.
    if (key < 0 || key >= KeyCount)
        return false;
    return sf::Keyboard::isKeyPressed(static_cast<sf::Keyboard::Key>(key));
}

Keyboard::Key SFMLKeyboard::fromSFMLKey(int sfmlKey)
{
    return isKey(sfmlKey) ? static_cast<Key>(sfmlKey) : Unknown;
}

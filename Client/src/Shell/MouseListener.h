#pragma once

#include <SFML/System/Vector2.hpp>

#include "Mouse.h"

// Receives the mouse events of the main loop; the current screen is the one listener.
class MouseListener
{
public:
    MouseListener() {}
    virtual ~MouseListener() {}

    virtual bool mouseMoved(const sf::Vector2i& position) = 0;
    virtual bool mousePressed(Mouse::Button button) = 0;
    virtual bool mouseReleased(Mouse::Button button) = 0;
};

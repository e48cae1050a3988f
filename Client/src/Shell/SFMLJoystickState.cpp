/*
 * Forwards joystick queries to SFML's global joystick functions after checking the numbers. It
 * holds no state of its own, so all instances see the same pads.
 */
#include "SFMLJoystickState.h"

#include <SFML/Window/Joystick.hpp>

// The casts below rely on equal numbering. Only the last axis and the count are compared, which
// catches an axis added or removed, but not two earlier ones swapped.
static_assert(static_cast<int>(JoystickAxis::PovY) == static_cast<int>(sf::Joystick::PovY) &&
                  static_cast<int>(JoystickAxis::Count) == static_cast<int>(sf::Joystick::AxisCount),
              "our axis numbers are SFML's");

bool SFMLJoystickState::isConnected(unsigned index)
{
    return index < sf::Joystick::Count && sf::Joystick::isConnected(index);
}

JoystickIdentification SFMLJoystickState::getIdentification(unsigned index)
{
    JoystickIdentification result;
    // The caller gets a default-constructed identification, not an error.
    if (index >= sf::Joystick::Count)
        return result;
    const sf::Joystick::Identification id = sf::Joystick::getIdentification(index);
    const auto utf8 = id.name.toUtf8();
    result.name.assign(utf8.begin(), utf8.end());
    result.vendorId = id.vendorId;
    result.productId = id.productId;
    return result;
}

float SFMLJoystickState::getAxisPosition(unsigned index, int axis)
{
    // Tested before the cast, so that no number outside SFML's enumeration reaches it.
    if (index >= sf::Joystick::Count || axis < 0 || axis >= JoystickAxis::Count)
        return 0.0f;
    return sf::Joystick::getAxisPosition(index, static_cast<sf::Joystick::Axis>(axis));
}

unsigned SFMLJoystickState::getButtonCount(unsigned index)
{
    return index < sf::Joystick::Count ? sf::Joystick::getButtonCount(index) : 0;
}

bool SFMLJoystickState::isButtonPressed(unsigned index, unsigned button)
{
    return index < sf::Joystick::Count && button < sf::Joystick::ButtonCount &&
           sf::Joystick::isButtonPressed(index, button);
}

void SFMLJoystickState::update()
{
    // Refreshes the states that the queries above read; SFML also does this while a window
    // processes its events.
    sf::Joystick::update();
}

JoystickDriver SFMLJoystickState::getDriver()
{
#ifdef _WIN32
    return JoystickDriver::Windows;
#else
    // SFML reads Linux pads through joydev, which spreads every axis over its
    // whole range: a trigger that reports 0 at rest arrives as -100.
    return JoystickDriver::Linux;
#endif
}

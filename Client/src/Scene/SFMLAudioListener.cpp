/*
 * Hands both vectors to SFML's static listener; each call replaces the previous placement.
 */
#include "SFMLAudioListener.h"

#include <SFML/Audio/Listener.hpp>

void placeAudioListener(const glm::vec3& position, const glm::vec3& direction)
{
    sf::Listener::setPosition(position.x, position.y, position.z);
    sf::Listener::setDirection(direction.x, direction.y, direction.z);
}

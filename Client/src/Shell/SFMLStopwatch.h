#pragma once

#include <SFML/System/Clock.hpp>

#include "IStopwatch.h"

// A stopwatch on SFML's clock; it starts when it is made.
class SFMLStopwatch : public IStopwatch
{
public:
    int getElapsedMilliseconds() override { return _clock.getElapsedTime().asMilliseconds(); }
    void restart() override { _clock.restart(); }

private:
    sf::Clock _clock;
};

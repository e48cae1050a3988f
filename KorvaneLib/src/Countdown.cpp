/*
 * Turns fed time into one-second ticks. Each tick hands the listener the current value, and its
 * answer decides whether later updates still count; after a false, only reset or start revives the
 * countdown.
 */
#include "Countdown.h"

Countdown::Countdown(int count, CountdownListener* listener)
    : _elapsed(0.0f), _remaining(count), _running(true), _listener(listener)
{
}

void Countdown::reset(int count)
{
    _elapsed = 0.0f;
    _remaining = count;
    _listener = nullptr;
    _running = true;
}

void Countdown::start(int count, CountdownListener* listener)
{
    reset(count);
    _listener = listener;
}

void Countdown::update(float dt)
{
    if (!_running)
        return;
    _elapsed += dt;
    if (_elapsed >= 1.0f)
    {
        if (_listener)
            _running = _listener->onCountdown(_remaining);
        --_remaining;
        // Subtracting keeps the remainder: a dt of 2.5 ticks once and leaves 1.5 for the next
        // call.
        _elapsed -= 1.0f;
    }
}

int Countdown::getRemaining() const
{
    return _remaining;
}

bool Countdown::isFinished() const
{
    return !(_remaining > 0 && _running);
}

/*
 * Counts frame time down from start(); advance() reports Expired once, then Idle until it is
 * started again.
 */
#include "RevertCountdown.h"

void RevertCountdown::start()
{
    running = true;
    seconds = Duration;
}

RevertCountdown::Tick RevertCountdown::advance(float frameSeconds)
{
    if (!running)
        return Tick::Idle;
    seconds -= frameSeconds;
    if (seconds <= 0.0f)
    {
        running = false;
        return Tick::Expired;
    }
    return Tick::Counting;
}

std::string RevertCountdown::text() const
{
    // Truncated, not rounded: 14.9 seconds left reads 14, and a spent countdown reads 0.
    const unsigned whole = seconds > 0.0f ? static_cast<unsigned>(seconds) : 0u;
    return "Resolution will be reverted in " + std::to_string(whole) + " seconds.";
}

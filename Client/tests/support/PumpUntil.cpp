/*
 * Tests the condition before the clock on each turn, so one that already holds succeeds without a
 * pump.
 */
#include "PumpUntil.h"

bool pumpUntil(const std::function<void()>& pump, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pump();
    }
    return true;
}

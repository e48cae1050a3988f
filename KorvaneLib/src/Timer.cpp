/*
 * Blocks its caller in a loop of sleeping, measuring and reporting. The sleep is a replaceable
 * function; the shorter constructor supplies the thread's own.
 */
#include "Timer.h"

#include <thread>
#include <utility>

Timer::Timer(ITimeoutable* target, float periodMs)
    : Timer(target, periodMs, [](std::chrono::nanoseconds period) { std::this_thread::sleep_for(period); })
{
}

Timer::Timer(ITimeoutable* target, float periodMs, Sleep sleep)
    : _target(target), _periodMs(periodMs), _sleep(std::move(sleep))
{
}

void Timer::run()
{
    using Clock = std::chrono::steady_clock;
    // Whole milliseconds: a period of 10.9 sleeps 10 ms.
    const std::chrono::nanoseconds period = std::chrono::milliseconds(static_cast<long long>(_periodMs));
    bool running = true;
    while (running)
    {
        // Only the sleep is measured: with a 10 ms period and a 4 ms handler, calls come about 14
        // ms apart but report about 0.010.
        const auto t0 = Clock::now();
        _sleep(period);
        const auto t1 = Clock::now();
        running = _target->onTimeout(std::chrono::duration<float>(t1 - t0).count());
    }
}

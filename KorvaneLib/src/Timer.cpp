#include "Timer.h"

#include <chrono>
#include <thread>

Timer::Timer(ITimeoutable* target, float periodMs) : _target(target), _periodMs(periodMs)
{
}

void Timer::run()
{
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds period(static_cast<long long>(_periodMs));
    bool running = true;
    while (running)
    {
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(period);
        const auto t1 = Clock::now();
        running = _target->onTimeout(std::chrono::duration<float>(t1 - t0).count());
    }
}

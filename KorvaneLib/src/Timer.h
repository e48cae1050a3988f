#pragma once

#include <chrono>
#include <functional>

// Target of a Timer.
class ITimeoutable
{
public:
    virtual ~ITimeoutable() = default;

    // `seconds`: the length of the sleep just finished. Return false to stop.
    virtual bool onTimeout(float seconds) = 0;
};

// Turns the calling thread into a periodic loop: sleep for the period,
// measure the real sleep, hand it to the target, until the target says stop.
class Timer
{
public:
    using Sleep = std::function<void(std::chrono::nanoseconds)>;

    // The target is not owned. The period is truncated to whole milliseconds.
    Timer(ITimeoutable* target, float periodMs);
    // The loop sleeps through `sleep` instead of the thread's own sleep (a
    // test sees the exact length asked for).
    Timer(ITimeoutable* target, float periodMs, Sleep sleep);
    virtual ~Timer() = default;

    // Blocks until the target's onTimeout returns false.
    void run();

private:
    ITimeoutable* _target;
    float _periodMs;
    Sleep _sleep;
};

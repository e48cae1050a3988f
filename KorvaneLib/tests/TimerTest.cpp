/*
 * Checks that Timer sleeps for its period, hands the measured sleep to its target in seconds, and
 * repeats until the target answers false. Real sleeps are checked with wide upper bounds, since a
 * system may wake a thread late. Exact periods are checked through a substitute sleep function
 * that merely records them.
 */
#include "Timer.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
class RecordingTarget : public ITimeoutable
{
public:
    RecordingTarget(int calls, int workMs) : _calls(calls), _workMs(workMs) {}

    bool onTimeout(float seconds) override
    {
        measured.push_back(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(_workMs));
        // The current call is already in the list, so a limit of 3 answers true, true, false.
        return static_cast<int>(measured.size()) < _calls;
    }

    std::vector<float> measured;

private:
    int _calls;
    int _workMs;
};
}

TEST(Timer, HandsTheMeasuredSleepToTheTargetUntilItStops)
{
    RecordingTarget target(3, 0);
    Timer timer(&target, 20.0f);
    timer.run();
    ASSERT_EQ(target.measured.size(), 3u);
    for (float seconds : target.measured)
    {
        EXPECT_GE(seconds, 0.020f);
        EXPECT_LT(seconds, 1.0f);
    }
}

TEST(Timer, StopsAfterOneCallWhenTheTargetSaysSo)
{
    RecordingTarget target(1, 0);
    Timer timer(&target, 10.9f);
    const auto t0 = std::chrono::steady_clock::now();
    timer.run();
    const float total = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(target.measured.size(), 1u);
    // 10.9 is truncated to 10 ms.
    EXPECT_GE(target.measured[0], 0.010f);
    // The whole run contains the sleep, so it cannot be shorter than the measured part.
    EXPECT_GE(total, target.measured[0]);
}

TEST(Timer, SleepsThePeriodTruncatedToWholeMilliseconds)
{
    const std::pair<float, long long> cases[] = {{10.9f, 10}, {10.0f, 10}, {50.999f, 50}, {0.9f, 0}};
    for (const auto& c : cases)
    {
        std::vector<std::chrono::nanoseconds> asked;
        RecordingTarget target(2, 0);
        // The third argument takes the place of the real sleep, so the requested period can be
        // compared exactly and no time is spent.
        Timer timer(&target, c.first, [&](std::chrono::nanoseconds period) { asked.push_back(period); });
        timer.run();
        // One entry per target call; 0.9 ms truncates to a period of zero, and the target is still
        // called.
        EXPECT_EQ(asked, std::vector<std::chrono::nanoseconds>(2, std::chrono::milliseconds(c.second))) << c.first;
        EXPECT_EQ(target.measured.size(), 2u) << c.first;
    }
}

TEST(Timer, TimeSpentInTheTargetIsNotMeasured)
{
    // The target works 300 ms per call; each call still sees only its 10 ms sleep.
    RecordingTarget target(3, 300);
    Timer timer(&target, 10.0f);
    timer.run();
    ASSERT_EQ(target.measured.size(), 3u);
    for (float seconds : target.measured)
    {
        EXPECT_GE(seconds, 0.010f);
        // If the 300 ms of work leaked into the measurement, a value would reach 0.3 s or more.
        EXPECT_LT(seconds, 0.3f);
    }
}

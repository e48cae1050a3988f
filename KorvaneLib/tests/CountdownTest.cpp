/*
 * Checks Countdown by feeding it fixed time steps and comparing what its listener was told, and in
 * which update, with written-out lists. The feed helper numbers each update before making it, and
 * the recording listener stores that number beside the reported value. The listener's return value
 * also decides whether the countdown goes on, so one class serves both the endless and the
 * stopping cases.
 */
#include "Countdown.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Records (update call number, reported value); keeps running until told `stopAt`.
class RecordingListener : public CountdownListener
{
public:
    // The default lies far below the values these tests reach, so such a listener never asks to
    // stop.
    explicit RecordingListener(int stopAt = -1000) : _stopAt(stopAt) {}

    bool onCountdown(int remaining) override
    {
        ticks.emplace_back(call, remaining);
        // The value equal to _stopAt is still recorded but answers false: with -2, the report of
        // -1 continues and the report of -2 is the last.
        return remaining > _stopAt;
    }

    int call = 0;
    std::vector<std::pair<int, int>> ticks;

private:
    int _stopAt;
};

void feed(Countdown& countdown, RecordingListener& listener, float dt, int calls)
{
    for (int i = 0; i < calls; ++i)
    {
        // Counted before the update, so a tick raised inside the first update is stored with call
        // 1.
        ++listener.call;
        countdown.update(dt);
    }
}
}

TEST(Countdown, HalfSecondStepsTickEverySecondCall)
{
    RecordingListener listener;
    Countdown countdown(3, &listener);
    feed(countdown, listener, 0.5f, 8);
    const std::vector<std::pair<int, int>> expected = {{2, 3}, {4, 2}, {6, 1}, {8, 0}};
    EXPECT_EQ(listener.ticks, expected);
    // The listener hears the value before it is lowered, so after the report of 0 the remaining
    // count is -1.
    EXPECT_EQ(countdown.getRemaining(), -1);
}

TEST(Countdown, OneTickPerCallAndTheRestCarriesOver)
{
    RecordingListener listener;
    Countdown countdown(5, &listener);
    // 3.7 s is worth three ticks, yet one update gives one. The two zero-length updates below
    // release the other two.
    feed(countdown, listener, 3.7f, 1);
    EXPECT_EQ(listener.ticks, (std::vector<std::pair<int, int>>{{1, 5}}));
    EXPECT_EQ(countdown.getRemaining(), 4);
    feed(countdown, listener, 0.0f, 2);
    EXPECT_EQ(listener.ticks, (std::vector<std::pair<int, int>>{{1, 5}, {2, 4}, {3, 3}}));
    // 0.7 s left in hand: no further tick without more time.
    feed(countdown, listener, 0.0f, 1);
    EXPECT_EQ(listener.ticks.size(), 3u);
    // 0.7 s carried over plus 0.5 s makes 1.2 s, enough for the fourth tick: 5 - 4 leaves 1.
    feed(countdown, listener, 0.5f, 1);
    EXPECT_EQ(listener.ticks.size(), 4u);
    EXPECT_EQ(countdown.getRemaining(), 1);
}

TEST(Countdown, WarmUpListenerStopsAfterMinusTwo)
{
    RecordingListener listener(-2);
    Countdown countdown;
    countdown.start(3, &listener);
    feed(countdown, listener, 1.0f, 10);
    std::vector<int> reported;
    for (const auto& tick : listener.ticks)
        reported.push_back(tick.second);
    EXPECT_EQ(reported, (std::vector<int>{3, 2, 1, 0, -1, -2}));
    EXPECT_TRUE(countdown.isFinished());
    EXPECT_EQ(countdown.getRemaining(), -3);

    // start arms it again.
    countdown.start(1, &listener);
    EXPECT_FALSE(countdown.isFinished());
    feed(countdown, listener, 1.0f, 1);
    EXPECT_EQ(listener.ticks.back().second, 1);
}

TEST(Countdown, IsFinished)
{
    EXPECT_TRUE(Countdown(0, nullptr).isFinished());
    EXPECT_TRUE(Countdown(-1, nullptr).isFinished());
    EXPECT_FALSE(Countdown(1, nullptr).isFinished());

    // A listener that says stop finishes it whatever remains.
    RecordingListener stopper(1000);
    Countdown stopped(10, &stopper);
    stopped.update(1.0f);
    EXPECT_TRUE(stopped.isFinished());
    EXPECT_EQ(stopped.getRemaining(), 9);
    stopped.update(5.0f);
    EXPECT_EQ(stopper.ticks.size(), 1u);
    EXPECT_EQ(stopped.getRemaining(), 9);
}

TEST(Countdown, WithoutListenerGoesOnBelowZero)
{
    Countdown countdown(2, nullptr);
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 4; ++i)
    {
        countdown.update(1.0f);
        seen.emplace_back(countdown.getRemaining(), countdown.isFinished());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {-1, true}, {-2, true}}));
}

TEST(Countdown, ResetClearsTheListener)
{
    RecordingListener listener;
    Countdown countdown(3, &listener);
    countdown.update(0.9f);
    countdown.reset(2);
    countdown.update(0.9f);  // elapsed was cleared: no tick yet
    EXPECT_EQ(countdown.getRemaining(), 2);
    // 0.9 s + 0.2 s passes one second, so the count drops from 2 to 1, with nobody left to tell.
    countdown.update(0.2f);
    EXPECT_EQ(countdown.getRemaining(), 1);
    EXPECT_TRUE(listener.ticks.empty());
}

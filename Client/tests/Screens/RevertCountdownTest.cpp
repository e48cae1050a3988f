// The countdown of an unconfirmed display mode, over frame times chosen by
// the test (quarters of a second add up exactly).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Screens/RevertCountdown.h"

namespace
{
// The wording stays in the plural for one second too, as the mark at 56 frames expects.
std::string shows(unsigned seconds)
{
    return "Resolution will be reverted in " + std::to_string(seconds) + " seconds.";
}
}  // namespace

TEST(RevertCountdown, ShowsTheWholeSecondsLeftAndExpiresAtFifteen)
{
    RevertCountdown countdown;
    EXPECT_EQ(countdown.advance(1.0f), RevertCountdown::Tick::Idle) << "not started";
    countdown.start();
    struct Frame
    {
        // Counted from the start and not from the previous mark, so the marks must be in rising
        // order. Five frames are 1.25 s, which leaves 13.75 and shows 13: the fraction is dropped.
        int frames;  // of 0.25 s each, since the start
        RevertCountdown::Tick tick;
        unsigned shown;
    } marks[] = {
        {1, RevertCountdown::Tick::Counting, 14},   // 14.75 left
        {4, RevertCountdown::Tick::Counting, 14},   // 14.0
        {5, RevertCountdown::Tick::Counting, 13},   // 13.75
        {56, RevertCountdown::Tick::Counting, 1},   // 1.0
        {59, RevertCountdown::Tick::Counting, 0},   // 0.25
        {60, RevertCountdown::Tick::Expired, 0},    // 0: time is up
        {61, RevertCountdown::Tick::Idle, 0},
    };
    // Carries on from mark to mark; between 5 and 56, for example, 51 more frames are run.
    int done = 0;
    for (const Frame& mark : marks)
    {
        // Holds the result of the last frame before the comparison, while the frames on the way
        // are only checked for an early expiry.
        RevertCountdown::Tick tick = RevertCountdown::Tick::Idle;
        while (done < mark.frames)
        {
            tick = countdown.advance(0.25f);
            ++done;
            if (done < mark.frames)
                ASSERT_NE(tick, RevertCountdown::Tick::Expired) << "expired early, at frame " << done;
        }
        EXPECT_EQ(tick, mark.tick) << "frame " << mark.frames;
        // The text is compared only while counting, so the last two marks' shown values are not
        // used.
        if (tick == RevertCountdown::Tick::Counting)
            EXPECT_EQ(countdown.text(), shows(mark.shown)) << "frame " << mark.frames;
    }
    EXPECT_FALSE(countdown.isRunning());
}

TEST(RevertCountdown, AShortFirstFrameShowsFourteen)
{
    RevertCountdown countdown;
    countdown.start();
    // This leaves about 14.98 seconds, which rounds down to 14, so a first frame of any positive
    // length already takes the display below 15.
    EXPECT_EQ(countdown.advance(1.0f / 60.0f), RevertCountdown::Tick::Counting);
    EXPECT_EQ(countdown.text(), shows(14));
}

TEST(RevertCountdown, OneLongFrameEndsItAndARestartGivesFifteenAgain)
{
    RevertCountdown countdown;
    countdown.start();
    // Leaves 5 seconds, so the restart below happens in the middle of a running countdown.
    EXPECT_EQ(countdown.advance(10.0f), RevertCountdown::Tick::Counting);
    countdown.start();
    EXPECT_FLOAT_EQ(countdown.secondsLeft(), 15.0f) << "a restart counts from 15 again";
    // The frame is longer than the time left, and going past zero counts as expiry just as
    // reaching it does.
    EXPECT_EQ(countdown.advance(20.0f), RevertCountdown::Tick::Expired);

    countdown.start();
    countdown.stop();
    EXPECT_EQ(countdown.advance(20.0f), RevertCountdown::Tick::Idle) << "a stopped countdown never expires";
}

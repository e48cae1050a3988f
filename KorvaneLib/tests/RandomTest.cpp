/*
 * Tests the WELL512 sequence itself and the draws derived from it: integers in a range, floats and
 * weighted picks. The sequence is compared with fixed numbers or with a twin generator given the
 * same seed, which also reveals how many raw draws a call consumed. For edge values that a real
 * generator rarely produces, a scripted generator replays chosen raw draws. Derived draws work on
 * the magnitude of the raw value, so the scripts include INT_MIN, whose magnitude does not fit an
 * int.
 */
#include "WELL512Random.h"

#include <climits>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Hands out chosen raw draws, to reach the edges of the derived draws.
class ScriptedRandom : public ARandomNumberGenerator
{
public:
    explicit ScriptedRandom(std::deque<int> values) : ARandomNumberGenerator(0), _values(std::move(values)) {}

    // The front value moves to the back, so the script repeats without end. It must hold at least
    // one value, because front() on an empty deque is undefined.
    int next() override
    {
        ++draws;
        const int v = _values.front();
        _values.pop_front();
        _values.push_back(v);
        return v;
    }

    int draws = 0;

private:
    std::deque<int> _values;
};

std::vector<int> take(ARandomNumberGenerator& rng, int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(rng.next());
    return values;
}
}

TEST(WELL512Random, KnownSequenceAfterSeedOne)
{
    WELL512Random rng;
    rng.seed(1);
    EXPECT_EQ(take(rng, 4), (std::vector<int>{-1871445958, -1999108802, -57400258, -527170502}));
    EXPECT_EQ(rng.getSeed(), 1);
}

TEST(WELL512Random, LongSequenceMatchesTheReference)
{
    // Values from an independent implementation, past several index wraps.
    WELL512Random rng(5);
    rng.seed(-7);
    const std::vector<int> values = take(rng, 1000);
    EXPECT_EQ(values[15], 1510200906);
    EXPECT_EQ(values[16], 980724583);
    EXPECT_EQ(values[999], 1251729086);
}

TEST(WELL512Random, SeedZeroGivesZeroForever)
{
    WELL512Random rng;
    rng.seed(0);
    // Shifts and exclusive ors of zero words stay zero, so the generator can never leave this
    // state.
    for (int v : take(rng, 1000))
        ASSERT_EQ(v, 0);
    // A raw draw of 0 selects the lower bound: -3 + 0 mod 12.
    EXPECT_EQ(rng.randInt(-3, 9), -3);
    EXPECT_EQ(rng.randFloat(), 0.0f);
    EXPECT_EQ(rng(), 0);
}

TEST(WELL512Random, ReseedingRestartsTheSequence)
{
    WELL512Random a;
    WELL512Random b(99);
    a.seed(123456);
    const std::vector<int> first = take(a, 50);
    b.seed(123456);
    EXPECT_EQ(take(b, 50), first);
    // After 50 draws the index stands at 14, so repeating the sequence needs the index reset as
    // well as the state words.
    a.seed(123456);
    EXPECT_EQ(take(a, 50), first);
}

TEST(ARandomNumberGenerator, SeedValueFromConstructorsAndSeeding)
{
    // The default seed is the current time in seconds. The clock is read on both sides because the
    // second may change in between.
    const int before = static_cast<int>(std::time(nullptr));
    WELL512Random timed;
    const int after = static_cast<int>(std::time(nullptr));
    EXPECT_GE(timed.getSeed(), before);
    EXPECT_LE(timed.getSeed(), after);
    EXPECT_EQ(WELL512Random(-42).getSeed(), -42);
}

TEST(ARandomNumberGenerator, TextSeedIsFnv1aFoldedTo32Bits)
{
    struct Case
    {
        const char* text;
        int seed;
    };
    for (const Case& c : {Case{"", 1339080641}, Case{"abc", -497093294}, Case{"Korvane track 42", 1848313279}})
    {
        SCOPED_TRACE(c.text);
        WELL512Random byText;
        byText.seed(std::string(c.text));
        EXPECT_EQ(byText.getSeed(), c.seed);
        WELL512Random byInt;
        byInt.seed(c.seed);
        // Equal seed values are not enough: the draws must match too, so seeding by text has to
        // set the state just as seeding by its integer does.
        EXPECT_EQ(take(byText, 20), take(byInt, 20));
    }
}

TEST(ARandomNumberGenerator, RandIntRangeAndOneDrawPerCall)
{
    WELL512Random rng;
    WELL512Random twin;
    rng.seed(77);
    twin.seed(77);

    // An empty range returns its bound but still uses up one raw draw; the twin skips one to prove
    // it.
    EXPECT_EQ(rng.randInt(5, 5), 5);
    twin.next();
    EXPECT_EQ(rng.next(), twin.next());

    bool seen[3] = {false, false, false};
    for (int i = 0; i < 1000; ++i)
    {
        // The upper bound is exclusive, so 1 to 4 yields 1, 2 or 3.
        const int v = rng.randInt(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen[v - 1] = true;
        twin.next();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(rng.next(), twin.next());

    // The value follows the formula min + |v| mod (max - min).
    WELL512Random check;
    check.seed(3);
    WELL512Random raw;
    raw.seed(3);
    for (int i = 0; i < 100; ++i)
    {
        // Held as long long so that negating INT_MIN does not overflow. The divisor 37 below is 27
        // - (-10).
        const long long v = raw.next();
        ASSERT_EQ(check.randInt(-10, 27), -10 + (v < 0 ? -v : v) % 37);
    }
}

TEST(ARandomNumberGenerator, RandIntWithMinAboveMaxThrowsAfterItsDraw)
{
    ScriptedRandom rng({17});
    try
    {
        rng.randInt(3, 1);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "min must be less than or equal to max");
    }
    // The draw comes before the range check, so even a rejected call advances the generator by
    // one.
    EXPECT_EQ(rng.draws, 1);
}

TEST(ARandomNumberGenerator, ExtremeDrawsAndRanges)
{
    ScriptedRandom rng({INT_MIN, INT_MAX, 0, -1});
    // |INT_MIN| = 2^31: 2^31 mod 10 = 8, never negative.
    EXPECT_EQ(rng.randInt(0, 10), 8);
    EXPECT_EQ(rng.randInt(0, 10), 7);
    EXPECT_EQ(rng.randInt(0, 10), 0);
    EXPECT_EQ(rng.randInt(0, 10), 1);

    // The widest range: max - min does not fit an int.
    EXPECT_EQ(rng.randInt(INT_MIN, INT_MAX), 0);   // INT_MIN + 2^31
    EXPECT_EQ(rng.randInt(INT_MIN, INT_MAX), -1);  // INT_MIN + 2^31 - 1
    EXPECT_EQ(rng.randInt(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(rng.randInt(INT_MIN, INT_MAX), INT_MIN + 1);
    EXPECT_EQ(rng.randInt(-1, INT_MAX), -1);       // 2^31 mod 2^31 = 0
}

TEST(ARandomNumberGenerator, RandFloatCoversBothEnds)
{
    ScriptedRandom rng({INT_MIN, INT_MAX, 0, -1073741824});
    EXPECT_EQ(rng.randFloat(), 1.0f);
    // A float has 24 significant bits, so this fraction just below one rounds to 1.0, and callers
    // must expect the upper end.
    EXPECT_EQ(rng.randFloat(), 1.0f);
    EXPECT_EQ(rng.randFloat(), 0.0f);
    // The magnitude 2^30 is half of 2^31.
    EXPECT_EQ(rng.randFloat(), 0.5f);

    WELL512Random well;
    well.seed(2024);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = well.randFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(ARandomNumberGenerator, PickWeightedFollowsTheRunningSum)
{
    // The total is 100: remainders 0 to 24 give key 1, 25 to 99 give key 3, and the zero weight of
    // key 2 covers no remainder.
    const std::map<int, unsigned> weights = {{1, 25}, {2, 0}, {3, 75}};
    for (int r = 0; r < 100; ++r)
    {
        SCOPED_TRACE(r);
        // A negative draw counts by its magnitude.
        ScriptedRandom rng({r, -r, r + 100, INT_MIN});
        const int expected = r < 25 ? 1 : 3;
        EXPECT_EQ(rng.pickWeighted(weights), expected);
        EXPECT_EQ(rng.pickWeighted(weights), expected);
        EXPECT_EQ(rng.pickWeighted(weights), expected);
        EXPECT_EQ(rng.pickWeighted(weights), 3);  // 2^31 mod 100 = 48
        EXPECT_EQ(rng.draws, 4);
    }
}

TEST(ARandomNumberGenerator, PickWeightedNameWalksTextsInOrder)
{
    // The map sorts its keys, so the order written here has no influence on the result.
    const std::map<std::string, unsigned> weights = {{"straight", 10}, {"bump", 5}, {"curve", 5}};
    // Order: bump [0, 5), curve [5, 10), straight [10, 20).
    ScriptedRandom rng({4, 5, 9, 10, 19, 20});
    EXPECT_EQ(rng.pickWeightedName(weights), "bump");
    EXPECT_EQ(rng.pickWeightedName(weights), "curve");
    EXPECT_EQ(rng.pickWeightedName(weights), "curve");
    EXPECT_EQ(rng.pickWeightedName(weights), "straight");
    EXPECT_EQ(rng.pickWeightedName(weights), "straight");
    // 20 mod 20 is 0, which wraps round to the first name.
    EXPECT_EQ(rng.pickWeightedName(weights), "bump");
}

TEST(ARandomNumberGenerator, PickWeightedWithoutWeightRejectsTheCall)
{
    ScriptedRandom rng({7});
    // The total serves as the modulus, so a total of 0, from no entries or from zero weights
    // alone, must be refused.
    EXPECT_THROW(rng.pickWeighted(std::map<int, unsigned>{}), std::invalid_argument);
    EXPECT_THROW(rng.pickWeighted(std::map<int, unsigned>{{1, 0}, {2, 0}}), std::invalid_argument);
    EXPECT_THROW(rng.pickWeightedName({{"a", 0}}), std::invalid_argument);
}

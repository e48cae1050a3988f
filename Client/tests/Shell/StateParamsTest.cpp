/*
 * Checks the typed value holder that carries parameters between screens: what it gives back, when
 * it refuses, and who deletes what. A value is expected back as the type it was stored as, with
 * int and unsigned interchangeable. releaseParams frees the holders in a map but leaves the target
 * of a stored pointer to its owner.
 */
#include <gtest/gtest.h>

#include "Shell/AState.h"
#include "Shell/StateParams.h"

namespace
{
// Counts its destructions, standing in for a pointer value nobody may delete.
struct Handler
{
    int* deleted;
    ~Handler() { ++*deleted; }
};
}  // namespace

TEST(StateParams, ValuesRoundTripAndReplace)
{
    StateParam param;
    EXPECT_FALSE(param.isSet());
    param.set<int>(42);
    EXPECT_EQ(param.get<int>(), 42);
    param.set<std::string>("Alice");
    EXPECT_TRUE(param.isSet());
    EXPECT_EQ(param.get<std::string>(), "Alice");

    StateParam names;
    names.set(std::vector<std::string>{"A", "B"});
    EXPECT_EQ((names.get<std::vector<std::string>>()), (std::vector<std::string>{"A", "B"}));
    StateParam port;
    port.set<unsigned short>(7896);
    EXPECT_EQ(port.get<unsigned short>(), 7896);
}

TEST(StateParams, ThirtyTwoBitIntegersCrossSigns)
{
    StateParam seed;
    seed.set<int>(-1);
    // The 32 bits are kept and read as unsigned, so -1 becomes 2^32 - 1.
    EXPECT_EQ(seed.get<unsigned>(), 4294967295u);
    seed.set<int>(123);
    EXPECT_EQ(seed.get<unsigned>(), 123u);
    StateParam players;
    players.set<unsigned>(3u);
    EXPECT_EQ(players.get<int>(), 3);
}

TEST(StateParams, ReadingWithoutAValueOrWithAnotherTypeIsAnError)
{
    StateParam empty;
    try
    {
        empty.get<int>();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "You cannot retrieve Data before setting it");
    }
    StateParam text;
    text.set<std::string>("7");
    // Text is not parsed into a number. Below, bool and unsigned short are not widened to unsigned
    // either: the exchange between int and unsigned does not extend to them.
    EXPECT_THROW(text.get<int>(), std::runtime_error);
    StateParam flag;
    flag.set<bool>(true);
    EXPECT_THROW(flag.get<unsigned>(), std::runtime_error);
    StateParam port;
    port.set<unsigned short>(80);
    EXPECT_THROW(port.get<unsigned>(), std::runtime_error);
}

TEST(StateParams, ReleaseDeletesTheParametersButNotAPointedValue)
{
    int deleted = 0;
    Handler* handler = new Handler{&deleted};
    StateParams params;
    params["Seed"] = new StateParam;
    params["Seed"]->set<int>(1);
    params["Names"] = new StateParam;
    params["Names"]->set(std::vector<std::string>{"x"});
    params["NetworkHandler"] = new StateParam;
    params["NetworkHandler"]->set<Handler*>(handler);

    // Deletes the three StateParam objects and empties the map, so no stale pointers remain in it.
    // The Handler survives, and the test deletes it itself.
    AState::releaseParams(params);
    EXPECT_TRUE(params.empty());
    EXPECT_EQ(deleted, 0);
    delete handler;

    StateParams none;
    AState::releaseParams(none);
    EXPECT_TRUE(none.empty());
}

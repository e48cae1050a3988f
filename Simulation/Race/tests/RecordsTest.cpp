/*
 * Checks that three small value types keep what they are given: control inputs, a ship's movement
 * and mines. Each test builds objects, changes them through setters, copies or assignment, and
 * reads the fields back with exact float comparison. The clamp test is driven by a table whose
 * rows pass through one helper that picks the setter by name. The objects are local to each test,
 * so the tests can run in any order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ControlFactors.h"
#include "Mine.h"
#include "Movement.h"

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

struct ClampCase
{
    const char* setter;
    float value;
    float stored;
};

// Writes through the named setter and reads back through the matching getter. A name other than
// turn, thrust or brake falls through to pitch, so a misspelt row would test pitch.
float store(ControlFactors& c, const ClampCase& k)
{
    const std::string s = k.setter;
    if (s == "turn")
    {
        c.setTurn(k.value);
        return c.getTurn();
    }
    if (s == "thrust")
    {
        c.setThrust(k.value);
        return c.getThrust();
    }
    if (s == "brake")
    {
        c.setBrake(k.value);
        return c.getBrake();
    }
    c.setPitch(k.value);
    return c.getPitch();
}
}

TEST(ControlFactors, SettersClampToTheirRangesAndRefuseNonFiniteValues)
{
    // An infinity expects 0, not the nearest limit: 2.0 on brake gives 1, but Inf on thrust gives
    // 0.
    const ClampCase cases[] = {
        {"turn", 1.5f, 1.0f},    {"turn", -3.0f, -1.0f},   {"turn", 1.0f, 1.0f},    {"turn", -1.0f, -1.0f},
        {"thrust", -0.2f, 0.0f}, {"thrust", 0.4f, 0.4f},   {"brake", 2.0f, 1.0f},   {"pitch", 0.3f, 0.3f},
        {"pitch", -7.0f, -1.0f}, {"turn", NaN, 0.0f},      {"thrust", Inf, 0.0f},   {"brake", -Inf, 0.0f},
        {"pitch", NaN, 0.0f},    {"thrust", NaN, 0.0f},
    };
    for (const ClampCase& k : cases)
    {
        // Starting from 0.5 shows that a refused value resets the input to 0 and does not keep the
        // old one.
        ControlFactors c;
        c.setTurn(0.5f);
        c.setThrust(0.5f);
        c.setBrake(0.5f);
        c.setPitch(0.5f);
        EXPECT_EQ(store(c, k), k.stored) << k.setter << " " << k.value;
    }
}

TEST(ControlFactors, ConstructorsAndSetKeepTheirArgumentOrders)
{
    const ControlFactors zero;
    EXPECT_EQ(zero.getTurn(), 0.0f);
    EXPECT_EQ(zero.getThrust(), 0.0f);
    EXPECT_EQ(zero.getBrake(), 0.0f);
    EXPECT_EQ(zero.getPitch(), 0.0f);

    // Order here is turn, thrust, brake, while set() below takes thrust, brake, turn, pitch. The
    // values differ, so swapped arguments would show.
    const ControlFactors built(0.5f, 2.0f, -1.0f);
    EXPECT_EQ(built.getTurn(), 0.5f);
    EXPECT_EQ(built.getThrust(), 1.0f);
    EXPECT_EQ(built.getBrake(), 0.0f);
    EXPECT_EQ(built.getPitch(), 0.0f);

    ControlFactors set;
    set.set(0.25f, 0.5f, -0.75f, 1.0f);
    EXPECT_EQ(set.getThrust(), 0.25f);
    EXPECT_EQ(set.getBrake(), 0.5f);
    EXPECT_EQ(set.getTurn(), -0.75f);
    EXPECT_EQ(set.getPitch(), 1.0f);

    ControlFactors copy(set);
    EXPECT_EQ(copy.getTurn(), -0.75f);
    EXPECT_EQ(copy.getPitch(), 1.0f);
}

TEST(Movement, StartsWithIdentityAndZeroExtrasAndCopiesEveryField)
{
    Movement m(glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), 0.7f);
    EXPECT_EQ(m.orientation.x, 0.0f);
    EXPECT_EQ(m.orientation.y, 0.0f);
    EXPECT_EQ(m.orientation.z, 0.0f);
    EXPECT_EQ(m.orientation.w, 1.0f);
    for (const glm::vec3& e : m.extraVectors)
        EXPECT_EQ(e, glm::vec3(0.0f));

    // A non-zero entry is needed, since zeros would match a copy that skipped the array.
    m.extraVectors[3] = glm::vec3(9, 8, 7);
    const Movement copy(m);
    EXPECT_EQ(copy.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.velocity, glm::vec3(4, 5, 6));
    EXPECT_EQ(copy.yawRate, 0.7f);
    EXPECT_EQ(copy.orientation, m.orientation);
    EXPECT_EQ(copy.extraVectors, m.extraVectors);

    Movement assigned(glm::vec3(0), glm::vec3(0), 0.0f);
    assigned = m;
    EXPECT_EQ(assigned.extraVectors[3], glm::vec3(9, 8, 7));
}

TEST(Mine, CounterIdsGrowAndGivenIdsLeaveTheCounterAlone)
{
    const Movement at(glm::vec3(1, 0, 0), glm::vec3(0), 0.0f);
    const Mine first(at, 3);
    // Built between the two counted mines: had it used up a number, second would be first + 2.
    const Mine given(40u, at, 5);
    const Mine second(at, 4);
    EXPECT_EQ(second.getId(), first.getId() + 1);
    EXPECT_EQ(given.getId(), 40u);
    EXPECT_EQ(given.getChunkId(), 5);
    EXPECT_EQ(first.getMovement().position, glm::vec3(1, 0, 0));
    EXPECT_EQ(Mine::RADIUS, 6.0f);
}

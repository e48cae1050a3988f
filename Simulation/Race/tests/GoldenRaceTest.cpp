// A short scripted race whose outcome was worked out without the project's
// code, by golden_race.py in this folder (run it to see the numbers and how
// far single precision alone moves them).
#include <string>

#include <gtest/gtest.h>

#include "IPlayer.h"
#include "IPlayerManager.h"
#include "RaceTestSupport.h"

namespace
{
struct Inputs
{
    float turn, thrust, brake;
};

// The same schedule as golden_race.py's: step is 0-based.
Inputs alphaInputs(int step)
{
    if (step < 120)
        return {0.0f, 1.0f, 0.0f};
    if (step < 140)
        return {-0.2f, 1.0f, 0.0f};
    if (step < 160)
        return {0.2f, 1.0f, 0.0f};
    if (step < 250)
        return {0.0f, 1.0f, 0.0f};
    if (step < 270)
        return {0.0f, 0.0f, 1.0f};
    return {-0.1f, 0.0f, 1.0f};
}

Inputs betaInputs(int step)
{
    if (step < 100)
        return {0.0f, 0.6f, 0.0f};
    if (step < 140)
        return {0.1f, 0.6f, 0.0f};
    if (step < 180)
        return {-0.1f, 0.6f, 0.0f};
    if (step < 250)
        return {0.0f, 0.6f, 0.0f};
    if (step < 260)
        return {0.0f, 0.6f, 0.3f};
    return {-0.15f, 0.6f, 0.3f};
}

struct GoldenRaceTest : testing::Test, PhysicsRig
{
    GoldenRaceTest() : PhysicsRig(40) {}
};
}

TEST_F(GoldenRaceTest, TwoShipsOverThreeHundredStepsEndWhereTheLawSays)
{
    IPlayer& alpha = addShip("Alpha", Movement(glm::vec3(0, 1, -8), glm::vec3(0.0f), 0.0f));
    // Beta starts above the surface band, with speed: lift and free fall
    // until the surface catches it.
    IPlayer& beta = addShip("Beta", Movement(glm::vec3(0, 4, 8), glm::vec3(30, 0, 0), 0.0f));
    for (int step = 0; step < 300; ++step)
    {
        const Inputs a = alphaInputs(step);
        const Inputs b = betaInputs(step);
        alpha.setControls(a.turn, a.thrust, a.brake, 0.0f);
        beta.setControls(b.turn, b.thrust, b.brake, 0.0f);
        ASSERT_EQ(physics.update(1.0f / 60.0f, true), 2u) << step;
    }
    // No contact (the ships stay 16 apart), no fall, no finish.
    EXPECT_TRUE(listener.events.empty());

    // golden_race.py's single-precision run differs from its double one by
    // at most 6.2e-5 in a position, 8.7e-6 in a velocity, 4e-9 in a yaw rate
    // and 1e-7 in a heading. The race rounds in another order (and turns
    // by quaternions), so the test allows well over ten times that; halving
    // any coefficient of the law moves some value by far more.
    struct Expected
    {
        IPlayer* ship;
        glm::vec3 position, velocity;
        float yawRate, heading;
    };
    const Expected expected[] = {
        {&alpha, {695.111596f, 0.993750f, -17.125486f}, {10.909054f, 0.0f, -1.111087f}, -0.0476615f, -0.105f},
        {&beta, {544.891968f, 0.993750f, 13.290442f}, {83.790337f, 0.0f, -17.399903f}, -0.1181663f, -0.21f},
    };
    for (const Expected& e : expected)
    {
        const Movement& m = e.ship->getMovement();
        const std::string& name = e.ship->getName();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(m.position[i], e.position[i], 1e-3f) << name << " position " << i;
            EXPECT_NEAR(m.velocity[i], e.velocity[i], 2e-4f) << name << " velocity " << i;
        }
        EXPECT_NEAR(m.yawRate, e.yawRate, 1e-6f) << name;
        EXPECT_NEAR(headingOf(m), e.heading, 1e-5f) << name;
    }
}

/*
 * Steps the race physics through small known scenes and compares the outcome with fixed numbers,
 * then does the same for the projection table and the Bullet track world. The fixture tests use a
 * rig of straight chunks, 200 long and 48 wide, with chunk k centred at x = 200k. They place a
 * ship, give it controls or effects, and call physics.update directly. Events raised in a step
 * come back as strings from the rig's listener, in the order they happened. The bool passed to
 * update separates authoritative steps, which apply contacts, from mirror steps, which do not.
 */
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Bonus.h"
#include "BulletContext.h"
#include "Effect.h"
#include "GameLogic.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "RacePhysics.h"
#include "RaceTestSupport.h"
#include "ScopedDataHome.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
// Checks the 11 floats of a movement: three each for position and velocity, four for orientation,
// and the yaw rate. std::isfinite rejects both NaN and infinity, so one bad component anywhere is
// enough to fail.
bool finite(const Movement& m)
{
    const float values[] = {m.position.x, m.position.y, m.position.z, m.velocity.x, m.velocity.y, m.velocity.z,
                            m.orientation.x, m.orientation.y, m.orientation.z, m.orientation.w, m.yawRate};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The nose points along local +X, so rotating that axis by the orientation gives the heading. It
// is a unit vector as long as the quaternion is normalised.
glm::vec3 forward(const Movement& m)
{
    return m.orientation * glm::vec3(1, 0, 0);
}

// GoogleTest builds a new fixture for each test, so ships and recorded events do not carry over
// between tests. Loops inside one test share the rig and have to remove their ships themselves.
struct PhysicsTest : testing::Test, PhysicsRig
{
    // "First" moving at 50 along the track into "Second", resting 2 ahead.
    std::pair<IPlayer*, IPlayer*> addClosingPair()
    {
        // Chunk 2 at its middle is x = 400, so the second ship rests at 402. With a radius of 1.4
        // each, the ships touch below 2.8 and therefore overlap from the first step on.
        Movement a = restingOn(*track, 2, 0.5f);
        a.velocity = glm::vec3(50, 0, 0);
        Movement b = a;
        b.velocity = glm::vec3(0.0f);
        b.position.x += 2.0f;
        return {&addShip("First", a), &addShip("Second", b)};
    }
};

struct LongTrackTest : testing::Test, PhysicsRig
{
    // 40 chunks leave room for 25 seconds at top speed. Starting at x = -80, a ship at 300 gets at
    // most to 7420, while the last chunk, where the race would end, begins at 7700.
    LongTrackTest() : PhysicsRig(40) {}
};
}

TEST(RacePhysicsAlone, WithoutTrackNothingMoves)
{
    GameLogic logic(true, false);
    IPlayer* p = logic.getPlayerManager()->addPlayer("P");
    // The velocity of 1 along x would carry the ship to 5.1 in a step of 0.1, so an unchanged
    // position shows that the step was skipped.
    p->setMovement(Movement(glm::vec3(5, 6, 7), glm::vec3(1, 0, 0), 0.0f));
    RacePhysics physics(logic.getPlayerManager(), logic.getBonusManager(), logic.getMineManager());
    EXPECT_EQ(physics.update(0.1f, true), 0u);
    EXPECT_EQ(p->getMovement().position, glm::vec3(5, 6, 7));
    Track empty;
    // An empty track is a separate case from no track: the pointer is set, but there is no chunk
    // to place a ship on. Both give a racing count of 0.
    physics.setTrack(&empty);
    EXPECT_EQ(physics.update(0.1f, true), 0u);
    EXPECT_EQ(p->getMovement().position, glm::vec3(5, 6, 7));
}

TEST_F(PhysicsTest, IdleShipSettlesJustBelowHoverHeight)
{
    IPlayer& ship = addShip("Idle", restingOn(*track, 1, 0.5f));
    // Ten seconds of steps, enough for the height to settle. Each step must also report the one
    // ship as still racing.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(physics.update(1.0f / 60.0f, true), 1u);
    // The tolerance is far smaller than the gap of 0.00625 to a height of 1, so a ship resting at
    // exactly 1 would fail here.
    EXPECT_NEAR(ship.getMovement().position.y, 0.99375f, 1e-5f);
    EXPECT_NEAR(ship.getMovement().position.x, 200.0f, 1e-3f);
    EXPECT_EQ(listener.count("fell"), 0u);
}

TEST_F(LongTrackTest, FullThrustTopSpeeds)
{
    for (bool boosted : {false, true})
    {
        IPlayer& ship = addShip(boosted ? "Boosted" : "Plain", restingOn(*track, 0, 0.1f));
        // The effect has to outlast the whole run of 1500 / 60 = 25 seconds, or the boosted speed
        // would decay before it is measured.
        if (boosted)
            ship.addEffect(new Effect(EffectType::Boost, 1000.0f));
        ship.setControls(0.0f, 1.0f, 0.0f, 0.0f);
        float previous = 0.0f;
        for (int i = 0; i < 1500 && !ship.hasFinished(); ++i)
        {
            // Keeps the speed from before the latest step. If the final speed differs from it by
            // less than 0.001, the ship has levelled off and is not just passing through the
            // expected value.
            previous = ship.getMovement().velocity.x;
            physics.update(1.0f / 60.0f, false);
        }
        ASSERT_FALSE(ship.hasFinished());
        EXPECT_NEAR(ship.getMovement().velocity.x, boosted ? 300.0f : 224.26f, 0.01f);
        EXPECT_NEAR(ship.getMovement().velocity.x, previous, 1e-3f);
        EXPECT_NEAR(ship.getMovement().position.y, 1.0f, 0.01f);
        EXPECT_EQ(listener.count("fell"), 0u);
        // Clears the start for the next round, which places its ship at the same spot.
        players.removePlayer(ship.getId());
    }
}

TEST_F(PhysicsTest, FrozenOrMineHitShipCoastsToRest)
{
    for (int effect : {EffectType::Frozen, EffectType::MineHit})
    {
        Movement at = restingOn(*track, 1, 0.1f);
        at.velocity = glm::vec3(100, 0, 0);
        IPlayer& ship = addShip("Coasting", at);
        // Full thrust stays requested, so the falling speed below shows that the effect suppresses
        // the engine and not that the engine is idle.
        ship.setControls(0.0f, 1.0f, 0.0f, 0.0f);
        ship.addEffect(new Effect(effect, 100.0f));
        float previous = 100.0f;
        for (int i = 0; i < 30; ++i)
        {
            physics.update(1.0f / 60.0f, false);
            // The comparison is strict on each of the 30 steps: a ship that merely held its speed
            // would fail.
            EXPECT_LT(ship.getMovement().velocity.x, previous);
            previous = ship.getMovement().velocity.x;
        }
        players.removePlayer(ship.getId());
    }
}

TEST_F(PhysicsTest, TurnStepDoesNotDependOnDtAndYawRateIsBounded)
{
    // The two step lengths differ by a factor of five, yet the heading must turn by the same 0.035
    // radians in one update. The yaw rate, in contrast, grows with dt.
    for (float dt : {0.01f, 0.05f})
    {
        Movement at = restingOn(*track, 1, 0.5f);
        at.velocity = glm::vec3(20, 0, 0);
        IPlayer& ship = addShip("Turning", at);
        ship.setControls(1.0f, 0.0f, 0.0f, 0.0f);
        physics.update(dt, false);
        const glm::vec3 f = forward(ship.getMovement());
        // A positive turn is a negative angle about up: towards +Z.
        EXPECT_NEAR(std::atan2(f.z, f.x), 0.035f, 1e-5f) << dt;
        // For speed 20 this is ln(11) + 0.2, about 2.598. Starting from rest, one step gives a yaw
        // rate of about 0.026 for dt 0.01 and 0.130 for dt 0.05.
        const float target = std::log(0.5f * 20.0f + 1.0f) + 0.2f;
        EXPECT_NEAR(ship.getMovement().yawRate, target * dt, 1e-4f) << dt;
        players.removePlayer(ship.getId());
    }
    // Starts far outside the permitted range on either side, while steering the same way. A single
    // step must bring the rate to exactly 2.6 or -2.6, hence the comparison without a tolerance.
    for (float start : {10.0f, -10.0f})
    {
        Movement at = restingOn(*track, 1, 0.5f);
        at.yawRate = start;
        IPlayer& ship = addShip("Spinning", at);
        ship.setControls(start > 0 ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
        physics.update(0.01f, false);
        EXPECT_EQ(ship.getMovement().yawRate, start > 0 ? 2.6f : -2.6f);
        players.removePlayer(ship.getId());
    }
}

TEST_F(PhysicsTest, ShipOffTheEdgeFallsAndIsSetBackOnTheCentreLine)
{
    Movement at = restingOn(*track, 2, 0.5f);
    // The track reaches 24 to either side of its centre line, so z = 30 leaves nothing below the
    // ship.
    at.position.z = 30.0f;
    IPlayer& ship = addShip("Faller", at);
    int steps = 0;
    while (listener.count("fell") == 0 && steps < 600)
    {
        // A copy, not a reference, because the update overwrites the ship's movement. The listener
        // must receive this state from before the step, not the pose the ship is set back to.
        const Movement startOfStep = ship.getMovement();
        physics.update(1.0f / 60.0f, true);
        ++steps;
        if (listener.count("fell") == 1)
        {
            EXPECT_EQ(listener.fellBefore[0].position, startOfStep.position);
            EXPECT_EQ(listener.fellBefore[0].velocity, startOfStep.velocity);
        }
    }
    ASSERT_EQ(listener.count("fell"), 1u);
    const Movement& m = ship.getMovement();
    // The ship returns to the x where it left the track, on the centre line, one unit up and at
    // rest with its nose along the track.
    EXPECT_NEAR(m.position.x, 400.0f, 1e-3f);
    EXPECT_NEAR(m.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(m.position.z, 0.0f, 1e-4f);
    EXPECT_EQ(m.velocity, glm::vec3(0.0f));
    EXPECT_NEAR(forward(m).x, 1.0f, 1e-5f);
    EXPECT_TRUE(ship.hasEffect(EffectType::Frozen));
    EXPECT_TRUE(ship.hasEffect(EffectType::Shield));
}

TEST_F(PhysicsTest, SetBackSkipsPlacesTakenByOtherShips)
{
    Movement at = restingOn(*track, 2, 0.5f);
    at.position.z = 30.0f;
    addShip("Faller", at);
    // Rests exactly where the faller would be put back, and does not move during the fall, so the
    // search along the track has to go past it.
    IPlayer& blocker = addShip("Blocker", restingOn(*track, 2, 0.5f));
    // Stops at the first fall, so the position read below is the one chosen by the set-back and
    // not a later one.
    for (int i = 0; i < 600 && listener.count("fell") == 0; ++i)
        physics.update(1.0f / 60.0f, false);
    ASSERT_EQ(listener.count("fell"), 1u);
    IPlayer* faller = nullptr;
    players.forEachPlayer([&](IPlayer& p) {
        if (p.getName() == "Faller")
            faller = &p;
    });
    // Too close below 1.5 x 1.4 + 1.4 = 3.5: tries at 0, 1.5 and 3 are taken.
    EXPECT_NEAR(faller->getMovement().position.x, blocker.getMovement().position.x + 4.5f, 1e-2f);
}

TEST_F(PhysicsTest, FallingOffTheLastChunkSetsBackAQuarterIntoTheOneBefore)
{
    Movement at = restingOn(*track, 5, 0.5f);
    // Beside the last chunk, beyond its half width of 24. Being level with the finish is not
    // enough to finish, as the last check of this test confirms.
    at.position.z = -40.0f;
    IPlayer& ship = addShip("Last", at);
    for (int i = 0; i < 600 && listener.count("fell") == 0; ++i)
        physics.update(1.0f / 60.0f, true);
    ASSERT_EQ(listener.count("fell"), 1u);
    // A quarter into chunk 4 is x = 700 + 50 = 750, raised by one unit. Setting the ship back onto
    // chunk 5 would put it on the finishing chunk.
    const glm::vec3 expected = track->getChunkConst(4)->transformAt(0.25f).position + glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(ship.getMovement().position - expected), 0.0f, 1e-3f);
    EXPECT_FALSE(ship.hasFinished());
}

TEST_F(PhysicsTest, ReachingTheLastChunkFinishesAndFreezesThePose)
{
    // x = 894, which is 6 short of the last chunk's start at 900. At speed 200 a step covers about
    // 3.3, so the finish comes within a few steps.
    Movement at = restingOn(*track, 4, 0.97f);
    at.velocity = glm::vec3(200, 0, 0);
    IPlayer& ship = addShip("Winner", at);
    ship.setControls(0.0f, 1.0f, 0.0f, 0.0f);
    unsigned racing = 1;
    int steps = 0;
    while (racing == 1 && steps < 100)
    {
        // The return value counts ships still racing, so it drops to 0 in the very step in which
        // the only ship finishes.
        racing = physics.update(1.0f / 60.0f, true);
        ++steps;
    }
    EXPECT_EQ(racing, 0u);
    EXPECT_TRUE(ship.hasFinished());
    EXPECT_EQ(track->findChunk(ship.getMovement().position)->getId(), 5);
    // The suffix shows that the finished flag was already set when the listener was called, and
    // the exact list shows that the event came once.
    EXPECT_EQ(listener.named("finished"), (std::vector<std::string>{"finished Winner flagged"}));
    // The ship still has speed and full thrust here, so the next update would move it if finished
    // ships were stepped.
    const Movement frozen = ship.getMovement();
    physics.update(1.0f / 60.0f, true);
    EXPECT_EQ(ship.getMovement().position, frozen.position);
}

TEST_F(PhysicsTest, ShipContactsBumpAndHandOverTheNormalSpeedInAuthoritativeRaces)
{
    for (bool authoritative : {true, false})
    {
        // Both rounds share one listener; without this the events of the authoritative round would
        // be counted again in the mirror round.
        listener.events.clear();
        const auto pair = addClosingPair();
        IPlayer& first = *pair.first;
        IPlayer& second = *pair.second;
        physics.update(1.0f / 60.0f, authoritative);
        if (authoritative)
        {
            ASSERT_GE(listener.count("collided"), 1u);
            // The moving ship is named first. It was also added first, so this does not tell which
            // of the two decides the order.
            EXPECT_EQ(listener.events.at(0), "collided First Second");
            EXPECT_TRUE(first.hasEffect(EffectType::Bump));
            EXPECT_TRUE(second.hasEffect(EffectType::Bump));
            EXPECT_GT(first.getMovement().velocity.x, 49.0f);
            // The second ship starts at rest with no controls set, so a speed above 40 after one
            // step has to come from the contact. In the mirror round below it stays at 0.
            EXPECT_GT(second.getMovement().velocity.x, 40.0f);
        }
        else
        {
            EXPECT_EQ(listener.count("collided"), 0u);
            EXPECT_FALSE(first.hasEffect(EffectType::Bump));
            EXPECT_NEAR(second.getMovement().velocity.x, 0.0f, 1e-3f);
        }
        players.removePlayer(first.getId());
        players.removePlayer(second.getId());
    }
}

TEST_F(PhysicsTest, ShieldedShipStopsTheOneThatHitsIt)
{
    const auto pair = addClosingPair();
    IPlayer& first = *pair.first;
    IPlayer& second = *pair.second;
    // Same closing pair as in an unshielded contact, but here the moving ship loses its 50 along
    // the track almost completely.
    second.addEffect(new Effect(EffectType::Shield, 10.0f));
    physics.update(1.0f / 60.0f, true);
    EXPECT_NEAR(first.getMovement().velocity.x, 0.0f, 1.0f);
    EXPECT_TRUE(finite(first.getMovement()));
    EXPECT_TRUE(finite(second.getMovement()));
}

TEST_F(PhysicsTest, BonusIsTakenWhenCloseAndHolderPassesThrough)
{
    IBonusManager& bonuses = *logic.getBonusManager();
    const Movement at = restingOn(*track, 2, 0.5f);
    Movement near = at;
    // 4.3 ahead is within reach of the taker. The second pair repeats this gap 10 to the side,
    // about 10.9 from the taker, so each ship has just one bonus close to it.
    near.position.x += 4.3f;
    IBonus* bonus = bonuses.createBonus(500, 0, near, 2);
    Movement holderAt = at;
    holderAt.position.z = 10.0f;
    near.position.z = 10.0f;
    bonuses.createBonus(501, 1, near, 2);
    IPlayer& taker = addShip("Taker", at);
    IPlayer& holder = addShip("Holder", holderAt);
    // The holder already carries a bonus, which is what keeps it from taking bonus 501 at the same
    // distance.
    holder.setBonus(new BonusSeeFarther(nullptr));
    // Drops the events from creating the bonuses, so the list below holds just what the step
    // raised.
    listener.events.clear();
    physics.update(1.0f / 60.0f, true);
    EXPECT_EQ(taker.getBonus(), bonus);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"tookBonus Taker 500 held"}));
    // A taken bonus leaves the manager's list while its player goes on holding it, so only 501
    // remains there.
    ASSERT_EQ(bonuses.getBonuses().size(), 1u);
    EXPECT_EQ(bonuses.getBonuses()[0]->getId(), 501);
}

TEST_F(PhysicsTest, MineHitWithinContactDistanceShieldDoesNotWidenIt)
{
    IMineManager& mines = *logic.getMineManager();
    const Movement at = restingOn(*track, 2, 0.5f);
    Movement mineAt = at;
    // 7.3 counts as contact for a plain ship. A shield raises the radius from 1.4 to 2.1; if that
    // 0.7 were added, the reach would be at least 8.0 and would include the mine at 7.6.
    mineAt.position.x += 7.3f;
    mines.createMine(900, mineAt, 2);
    Movement shieldedAt = at;
    // 12 to the side puts each mine about 14 away from the other ship, so the two cases do not
    // mix.
    shieldedAt.position.z = 12.0f;
    Movement farMine = shieldedAt;
    farMine.position.x += 7.6f;
    mines.createMine(901, farMine, 2);
    IPlayer& hit = addShip("Hit", at);
    IPlayer& shielded = addShip("Shielded", shieldedAt);
    shielded.addEffect(new Effect(EffectType::Shield, 10.0f));
    listener.events.clear();
    physics.update(1.0f / 60.0f, true);
    EXPECT_TRUE(hit.hasEffect(EffectType::MineHit));
    EXPECT_FALSE(shielded.hasEffect(EffectType::MineHit));
    // The collision is reported before the removal, so a listener hears who was hit before it is
    // told to drop the mine.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"mineCollision Hit 900", "mineRemoved 900"}));
    ASSERT_EQ(mines.getMines().size(), 1u);
    EXPECT_EQ(mines.getMines()[0]->getId(), 901u);

    // The mirror applies no contacts: they arrive as messages.
    mineAt.position = hit.getMovement().position;
    mines.createMine(902, mineAt, 2);
    listener.events.clear();
    physics.update(1.0f / 60.0f, false);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(PhysicsTest, StepsOfNoTimeMoveNothing)
{
    IPlayer& ship = addShip("Still", restingOn(*track, 1, 0.5f));
    // Turn and thrust are both set, so a step that was applied by mistake would show in the
    // velocity.
    ship.setControls(1.0f, 1.0f, 0.0f, 0.0f);
    const Movement before = ship.getMovement();
    // Zero, negative, NaN and infinite times are all treated as no time. The ship still counts as
    // racing, so the result stays 1.
    for (float dt : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(physics.update(dt, true), 1u);
        EXPECT_EQ(ship.getMovement().position, before.position);
        EXPECT_EQ(ship.getMovement().velocity, before.velocity);
    }
}

TEST_F(PhysicsTest, DegenerateHeadingAndCoincidentShipsStayFinite)
{
    // Nose straight up: no heading in the track plane, the track's is used.
    Movement up = restingOn(*track, 1, 0.5f);
    // A quarter turn about +Z takes the nose from +X to +Y. Its part in the track plane has length
    // zero, and normalising that would divide by zero.
    up.orientation = glm::angleAxis(1.5707964f, glm::vec3(0, 0, 1));
    IPlayer& pointing = addShip("Up", up);
    pointing.setControls(0.0f, 1.0f, 0.0f, 0.0f);
    // Two ships at the very same point have no contact normal.
    const Movement same = restingOn(*track, 3, 0.5f);
    IPlayer& a = addShip("A", same);
    IPlayer& b = addShip("B", same);
    for (int i = 0; i < 30; ++i)
        physics.update(1.0f / 60.0f, true);
    EXPECT_TRUE(finite(pointing.getMovement()));
    EXPECT_GT(forward(pointing.getMovement()).x, 0.99f);
    EXPECT_GT(pointing.getMovement().velocity.x, 1.0f);
    EXPECT_TRUE(finite(a.getMovement()));
    EXPECT_TRUE(finite(b.getMovement()));
}

TEST(ProjectionTable, HeaderAndOneLinePerShipAndStep)
{
    GameLogic logic(false, false);
    const ScopedDataHome dataHome("proj");
    const std::string home = dataHome.path();
    auto track = makeStraightTrack(14);
    // Chunk 0 starts at x = -100, so this point is 3 before the track begins.
    const glm::vec3 behind(-103.0f, 1.0f, 0.0f);
    {
        RacePhysics physics(logic.getPlayerManager(), logic.getBonusManager(), logic.getMineManager());
        EXPECT_TRUE(physics.isProjectionLogOpen());
        physics.setTrack(track.get());
        IPlayer* p = logic.getPlayerManager()->addPlayer("P");
        // The table writes chunk number plus parameter: the middle of chunk 12 becomes 12.5 and
        // the middle of chunk 3 becomes 3.5. The lines follow the order in which the players were
        // added.
        p->setMovement(restingOn(*track, 12, 0.5f));
        IPlayer* q = logic.getPlayerManager()->addPlayer("Q");
        q->setMovement(restingOn(*track, 3, 0.5f));
        // 3 behind the start of chunk 0: the projection takes the mirror
        // image's parameter 3 / 200 = 0.015, ahead of the start, so the
        // point lies behind its centre-line point and local x is negative.
        IPlayer* r = logic.getPlayerManager()->addPlayer("R");
        r->setMovement(Movement(behind, glm::vec3(0.0f), 0.0f));
        physics.update(0.01f, false);
        physics.update(0.01f, false);
        // Every line is in the file as soon as it is written, while the
        // table is still open: header and 3 ships x 2 steps.
        std::ifstream open(home + "/Korvane/proj.csv");
        std::size_t written = 0;
        for (std::string line; std::getline(open, line);)
            ++written;
        EXPECT_EQ(written, 7u);
    }
    // Read again after the block has destroyed the physics, so the closed file must hold the same
    // seven lines, with nothing added or lost on closing.
    std::ifstream in(home + "/Korvane/proj.csv");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "SplineParam,Error");
    EXPECT_EQ(lines[1].rfind("12.5,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("3.5,", 0), 0u) << lines[2];
    // The error column is the size of the along-track offset, never signed.
    const float along = track->getChunkConst(0)->project(behind).local.x;
    // Makes sure the offset is negative. With a positive one, the comparison with -along below
    // would say nothing about the sign.
    ASSERT_LT(along, -3.0f);
    float param = 0.0f;
    float error = 0.0f;
    char comma = 0;
    std::istringstream(lines[3]) >> param >> comma >> error;
    EXPECT_NEAR(param, 0.015f, 1e-5f) << lines[3];
    EXPECT_NEAR(error, -along, 1e-4f) << lines[3];
}

namespace
{
// Binary mode keeps the bytes as they are, including zero bytes. A file that cannot be opened
// gives an empty string, which then fails on the line count.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts two ships on a fresh track and races `steps` steps: at rest on the
// start grid both stay on chunk 0, one table line each per step.
void race(IGameLogic& logic, int steps)
{
    logic.generateTrack(7);
    // A countdown of 0 lets the race run from the first updates, so each step counted here can add
    // its lines.
    logic.start(0);
    for (int i = 0; i < steps; ++i)
        logic.update(0.01f);
}
}

TEST(ProjectionTable, AReplacedLogicLeavesOnlyTheCurrentRaceInTheTable)
{
    const ScopedDataHome dataHome("proj-clone");
    const std::string path = dataHome.path() + "/Korvane/proj.csv";
    auto first = std::make_unique<GameLogic>(true, false);
    // Players are added to the first logic only; the two later ones get theirs through clone().
    first->getPlayerManager()->addPlayer("P");
    first->getPlayerManager()->addPlayer("Q");
    race(*first, 400);

    // The old logic goes on stepping after its clone exists, and is
    // destroyed only then, as the server and the client replace theirs.
    std::unique_ptr<IGameLogic> second(first->clone());
    race(*second, 50);
    // These steps come after the second logic has started its own race, so none of their lines may
    // end up in the table.
    for (int i = 0; i < 100; ++i)
        first->update(0.01f);
    first.reset();
    std::unique_ptr<IGameLogic> third(second->clone());
    second->update(0.01f);
    second.reset();
    const int steps = 30;
    race(*third, steps);
    third.reset();

    const std::string text = readWhole(path);
    // Zero bytes would appear if a writer kept its old offset after the file had been cut short:
    // the gap before its next write is filled with them.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The header and 2 ships x 30 steps make 61 lines. Lines from the 400, 100, 50 or 1 steps of
    // the earlier logics would raise the count.
    ASSERT_EQ(lines.size(), 1u + 2u * steps);
    EXPECT_EQ(lines[0], "SplineParam,Error");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("0.", 0), 0u) << i << ": " << lines[i];
}

TEST(ProjectionTable, AFolderThatCannotBeMadeDoesNotStopTheRace)
{
    const ScopedDataHome dataHome("proj-blocked");
    const std::string home = dataHome.path();
    // The temporary stream closes at the end of this statement, so the blocking file exists before
    // the logic tries to open its table.
    std::ofstream(home + "/Korvane") << "a file where the folder should be";
    GameLogic logic(true, false);
    logic.getPlayerManager()->addPlayer("P");
    logic.getPlayerManager()->addPlayer("Q");
    logic.generateTrack(4);
    logic.start(0);
    logic.update(0.01f);
    EXPECT_EQ(logic.getState(), IGameLogic::Racing);
}

TEST(BulletWorld, OneStaticBodyPerChunk)
{
    auto track = makeStraightTrack(50);
    BulletContext context;
    EXPECT_EQ(context.getTrackBodyCount(), 0u);
    context.addTrack(track.get());
    // Bodies, mesh arrays and world objects are counted separately: each chunk needs its own mesh
    // data and body, and each body must also have been added to the world.
    EXPECT_EQ(context.getTrackBodyCount(), 50u);
    EXPECT_EQ(context.getMeshArrayCount(), 50u);
    EXPECT_EQ(context.getWorldObjectCount(), 50);
    BulletContext empty;
    EXPECT_EQ(empty.getWorldObjectCount(), 0);
}

TEST(BulletWorld, AChunkWithoutGeometryStillGetsItsBody)
{
    auto track = makeStraightTrack(3);
    TrackChunkGenerationInfo info = track->chunks().front()->getGenerationInfo();
    // The copied values belong to chunk 2, centred at 400, so the new chunk 3 is centred at 600
    // and continues the row. After addChunk the same front() call returns the new chunk, as the
    // check for empty triangles relies on.
    info.bounds.centre.x += 200.0f;
    track->addChunk(new TrackChunk(3, info));  // never built: no triangles
    ASSERT_TRUE(track->chunks().front()->getGeometry().triangles.empty());
    BulletContext context;
    context.addTrack(track.get());
    EXPECT_EQ(context.getTrackBodyCount(), 4u);
    EXPECT_EQ(context.getMeshArrayCount(), 4u);
    EXPECT_EQ(context.getWorldObjectCount(), 4);
}

// One step of the motion law per case, each case isolating one of its terms,
// against values worked out by hand from the law (ship mass 10, so every
// force divides by 10; on the straight test track up is +Y, the ship faces
// +X and its right is +Z, the centre line is y = z = 0, the width 48).
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Effect.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "RaceTestSupport.h"

namespace
{
struct LawCase
{
    const char* name;
    glm::vec3 position;
    glm::vec3 velocity;
    float yawRate;
    float turn, thrust, brake;
    float dt;
    glm::vec3 expectedPosition;
    glm::vec3 expectedVelocity;
    float expectedYawRate;
    bool expectFall;
};

// Over the surface and below hover height 1 + 22.5 dt^2, the hold sets the
// vertical speed so the predicted point sits at height 1. Resting at height
// 1 with dt = 0.01: gravity -450/10 x 0.01 = -0.45; predicted y = 1 - 0.45 x
// 0.005 = 0.99775; hold + 0.00225 / 0.01 = +0.225, so v'y = -0.225 and
// y' = 1 - 0.225 x 0.005 = 0.998875. With dt = 0.1: v'y = -4.5 + 0.225 / 0.1
// = -2.25, y' = 1 - 2.25 x 0.05 = 0.8875.
const LawCase LAW_CASES[] = {
    // x: brake -100 x 30, linear -400, quadratic -0.01 x 100^2 = -3500 -> a -350;
    // v'x = 100 - 3.5 = 96.5; x' = 200 + (100 + 96.5) x 0.005.
    {"full brake from 100", {200, 1, 0}, {100, 0, 0}, 0, 0, 0, 1, 0.01f,
     {200.9825f, 0.998875f, 0}, {96.5f, -0.225f, 0}, 0, false},
    // brake -60 x 0.5 x 30 = -900, linear -240, quadratic -36 -> a -117.6; v'x = 58.824.
    {"half brake from 60", {200, 1, 0}, {60, 0, 0}, 0, 0, 0, 0.5f, 0.01f,
     {200.59412f, 0.998875f, 0}, {58.824f, -0.225f, 0}, 0, false},
    // thrust 1400 -> a 140; v'x = 1.4; x' = 200 + 1.4 x 0.005.
    {"full thrust from rest", {200, 1, 0}, {0, 0, 0}, 0, 0, 1, 0, 0.01f,
     {200.007f, 0.998875f, 0}, {1.4f, -0.225f, 0}, 0, false},
    // |v| = sqrt(2900) = 53.851648; x: linear -200, quadratic -26.925824 ->
    // v'x = 50 - 0.22692582 = 49.773074. The hold drops every sideways part
    // of v' (19.3 before it), so v'z = 0 and z' = (20 + 0) x 0.005 = 0.1.
    {"sliding sideways over the surface", {200, 1, 0}, {50, 0, 20}, 0, 0, 0, 0, 0.01f,
     {200.498865f, 0.998875f, 0.1f}, {49.773074f, -0.225f, 0}, 0, false},
    // Height 3: no hold, but lift (p = 20): 10 x (2 - 20) = -180, so
    // y: -450 - 180 -> v'y = -0.63. z: friction -20 x 30 = -600, linear -80,
    // quadratic -4 -> a -68.4; v'z = 19.316; z' = (20 + 19.316) x 0.005.
    {"sliding sideways above the surface", {200, 3, 0}, {0, 0, 20}, 0, 0, 0, 0, 0.01f,
     {200, 2.99685f, 0.19658f}, {0, -0.63f, 19.316f}, 0, false},
    // Height 1.9: held, no lift. Predicted y 1.89775 is above 1: no vertical
    // push, v'y = -0.45. x: linear -20, quadratic -0.25 -> v'x = 4.97975.
    {"below the lift height", {200, 1.9f, 0}, {5, 0, 0}, 0, 0, 0, 0, 0.01f,
     {200.0498988f, 1.89775f, 0}, {4.97975f, -0.45f, 0}, 0, false},
    // Height 2.5, p = 1: lift +10 x (2 - 1) = +10 -> y: -440 -> v'y = -0.44.
    // x: linear -4, quadratic -0.01 -> v'x = 0.99599.
    {"above the lift height, slow: pushed up", {200, 2.5f, 0}, {1, 0, 0}, 0, 0, 0, 0, 0.01f,
     {200.00998f, 2.4978f, 0}, {0.99599f, -0.44f, 0}, 0, false},
    // p = 10: lift 10 x (2 - 10) = -80 -> y: -530 -> v'y = -0.53.
    // x: linear -40, quadratic -1 -> v'x = 9.959.
    {"above the lift height, fast: pulled down", {200, 2.5f, 0}, {10, 0, 0}, 0, 0, 0, 0, 0.01f,
     {200.099795f, 2.49735f, 0}, {9.959f, -0.53f, 0}, 0, false},
    // No input: target 0, yaw' = 1 + (0 - 5 x 1) x 0.1 = 0.5; no turn.
    {"yawing with no input", {200, 1, 0}, {0, 0, 0}, 1.0f, 0, 0, 0, 0.1f,
     {200, 0.8875f, 0}, {0, -2.25f, 0}, 0.5f, false},
    // target = -(ln(0.5 x 20 + 1) + 0.2) = -2.5978953;
    // yaw' = 0.5 + (-2.5978953 - 2.5) x 0.1 = -0.0097895. x: linear -80,
    // quadratic -4 -> v'x = 20 - 0.84 = 19.16 (forces use the heading from
    // before this step's turn).
    {"yawing against the turn", {200, 1, 0}, {20, 0, 0}, 0.5f, -1, 0, 0, 0.1f,
     {201.958f, 0.8875f, 0}, {19.16f, -2.25f, 0}, -0.0097895f, false},
    // Beside the track at height 0: not over it (0 < height fails), free fall
    // v'y = -45 x 0.1 = -4.5, y' = -0.225; 58 from the centre line is inside
    // 0.6 x 100 = 60.
    {"falling beside the track, inside the fall distance", {200, 0, 58}, {0, 0, 0}, 0, 0, 0, 0, 0.1f,
     {200, -0.225f, 58}, {0, -4.5f, 0}, 0, false},
    // 62 from the centre line: fallen; set back at rest 1 above the centre
    // line point of where the step started, (200, 0, 0).
    {"falling beside the track, beyond the fall distance", {200, 0, 62}, {0, 0, 0}, 0, 0, 0, 0, 0.1f,
     {200, 1, 0}, {0, 0, 0}, 0, true},
    // Moving along the track and yawing: the step ends near x = 201.9, but
    // the set-back uses the centre-line point of where the step started,
    // (200, 0, 0); the yaw law still runs (1 + (0 - 5) x 0.1 = 0.5) and the
    // set-back leaves the yaw rate alone.
    {"falling while moving and yawing", {200, 0, 62}, {20, 0, 0}, 1.0f, 0, 0, 0, 0.1f,
     {200, 1, 0}, {0, 0, 0}, 0.5f, true},
};

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct MotionLawTest : testing::Test, PhysicsRig
{
    // A ship moving at 50 from (200, 1, 0) takes one authoritative step
    // into a dead ship at `otherAt`, either of them shielded; the step must
    // report one contact between them.
    std::pair<IPlayer&, IPlayer&> contact(bool shieldMover, bool shieldOther, const glm::vec3& otherAt,
                                          const std::string& what)
    {
        IPlayer& mover = addShip("Mover", Movement(glm::vec3(200, 1, 0), glm::vec3(50, 0, 0), 0.0f));
        IPlayer& other = addShip("Other", Movement(otherAt, glm::vec3(0.0f), 0.0f));
        other.kill();
        if (shieldMover)
            mover.addEffect(new Effect(EffectType::Shield, 10.0f));
        if (shieldOther)
            other.addEffect(new Effect(EffectType::Shield, 10.0f));
        listener.events.clear();
        physics.update(0.01f, true);
        EXPECT_EQ(listener.events, (std::vector<std::string>{"collided Mover Other"})) << what;
        return {mover, other};
    }
};
}

// Single precision carries about 7 digits: 1e-4 on values up to 201. Every
// coefficient of the law moves at least one case by 0.005 or more.
TEST_F(MotionLawTest, OneStepOfEachTermMatchesTheLaw)
{
    for (const LawCase& c : LAW_CASES)
    {
        IPlayer& ship = addShip(c.name, Movement(c.position, c.velocity, c.yawRate));
        ship.setControls(c.turn, c.thrust, c.brake, 0.0f);
        listener.events.clear();
        physics.update(c.dt, true);
        const Movement& m = ship.getMovement();
        expectNear(m.position, c.expectedPosition, 1e-4f, std::string(c.name) + ": position");
        expectNear(m.velocity, c.expectedVelocity, 1e-4f, std::string(c.name) + ": velocity");
        EXPECT_NEAR(m.yawRate, c.expectedYawRate, 1e-6f) << c.name;
        // A full turn is -0.035 rad about up, towards +Z; a set-back faces
        // along the track.
        EXPECT_NEAR(headingOf(m), c.expectFall ? 0.0f : 0.035f * c.turn, 1e-6f) << c.name;
        EXPECT_EQ(listener.count("fell"), c.expectFall ? 1u : 0u) << c.name;
        players.removePlayer(ship.getId());
    }
}

// Over the surface, the hold leaves no sideways speed; elsewhere friction,
// linear and quadratic drag take 300 + 40 + 1 of a sideways 10, so
// v'z = 10 - 341 / 10 x 0.01 = 9.659. The band is 0 < height < 2, and
// across the half width 24 plus the margin 0.7 on either side.
TEST_F(MotionLawTest, SurfaceHoldOnlyWithinTheBandAndItsMargin)
{
    struct BandCase
    {
        float height, across;
        bool over;
    };
    const BandCase cases[] = {
        {0.5f, 0.0f, true},   {-0.5f, 0.0f, false}, {1.9f, 0.0f, true},   {2.1f, 0.0f, false},
        {0.5f, 24.5f, true},  {0.5f, 25.0f, false}, {0.5f, -24.5f, true}, {0.5f, -25.0f, false},
    };
    for (const BandCase& c : cases)
    {
        IPlayer& ship = addShip("Slider", Movement(glm::vec3(200, c.height, c.across), glm::vec3(0, 0, 10), 0.0f));
        physics.update(0.01f, true);
        EXPECT_NEAR(ship.getMovement().velocity.z, c.over ? 0.0f : 9.659f, 1e-4f)
            << "height " << c.height << " across " << c.across;
        players.removePlayer(ship.getId());
    }
}

// Contact distances: ship to ship the sum of the two radii (1.4, 2.1 with a
// Shield); ship to bonus 1.4 + 3 and ship to mine 1.4 + 6, a Shield not
// counting. The ship rests at height 1 and moves 0.001 down in its step;
// the other object lies `distance` ahead of it, 0.1 inside or outside.
TEST_F(MotionLawTest, ContactsJustInsideAndJustOutsideTheirDistance)
{
    enum Kind
    {
        ShipKind,
        BonusKind,
        MineKind
    };
    struct ContactCase
    {
        Kind kind;
        float distance;
        bool shieldMover, shieldOther;
        bool contact;
    };
    const ContactCase cases[] = {
        {ShipKind, 2.7f, false, false, true},  {ShipKind, 2.9f, false, false, false},
        {ShipKind, 3.4f, false, true, true},   {ShipKind, 3.6f, false, true, false},
        {ShipKind, 3.4f, true, false, true},   {ShipKind, 3.6f, true, false, false},
        {ShipKind, 4.1f, true, true, true},    {ShipKind, 4.3f, true, true, false},
        {BonusKind, 4.3f, false, false, true}, {BonusKind, 4.5f, false, false, false},
        {BonusKind, 4.5f, true, false, false}, {MineKind, 7.3f, false, false, true},
        {MineKind, 7.5f, false, false, false}, {MineKind, 7.5f, true, false, false},
    };
    IBonusManager& bonuses = *logic.getBonusManager();
    IMineManager& mines = *logic.getMineManager();
    unsigned nextId = 100;
    for (const ContactCase& c : cases)
    {
        const char* kind = c.kind == ShipKind ? "ship" : c.kind == BonusKind ? "bonus" : "mine";
        const std::string what = std::string(kind) + " at " + std::to_string(c.distance) +
                                 (c.shieldMover ? " shielded mover" : "") + (c.shieldOther ? " shielded other" : "");
        IPlayer& mover = addShip("Mover", Movement(glm::vec3(200, 1, 0), glm::vec3(0.0f), 0.0f));
        if (c.shieldMover)
            mover.addEffect(new Effect(EffectType::Shield, 10.0f));
        const Movement ahead(glm::vec3(200 + c.distance, 1, 0), glm::vec3(0.0f), 0.0f);
        IPlayer* other = nullptr;
        if (c.kind == ShipKind)
        {
            other = &addShip("Other", ahead);
            other->kill(); // not stepped: only the mover's turn counts
            if (c.shieldOther)
                other->addEffect(new Effect(EffectType::Shield, 10.0f));
        }
        else if (c.kind == BonusKind)
            bonuses.createBonus(nextId++, 0, ahead, 1);
        else
            mines.createMine(nextId++, ahead, 1);
        listener.events.clear();
        physics.update(0.01f, true);
        bool touched = mover.hasEffect(EffectType::MineHit);
        if (c.kind == ShipKind)
            touched = listener.count("collided") > 0;
        else if (c.kind == BonusKind)
            touched = mover.hasBonus();
        EXPECT_EQ(touched, c.contact) << what;
        players.removePlayer(mover.getId());
        if (other != nullptr)
            players.removePlayer(other->getId());
        for (const IBonus* b : std::vector<IBonus*>(bonuses.getBonuses()))
            bonuses.removeBonus(b->getId(), true);
        for (const Mine* m : std::vector<Mine*>(mines.getMines()))
            mines.removeMine(static_cast<int>(m->getId()), true);
    }
}

// A ship moving at 50 into a dead one 2 ahead. Only the moving ship takes a
// turn (dead ships are not stepped), but the dead one is still its partner.
// After its step the mover's velocity is (49.775, -0.225, 0) (x: linear
// -200, quadratic -25 -> -2.25 x 0.01; y: the hold), and the contact normal
// is almost exactly -X. Equal masses: the other ship takes the mover's
// normal part unless the mover is shielded; the mover keeps its velocity
// unless the other is shielded, then it takes the other's normal part (0)
// and keeps only its tangential part (about 0.0002 along X).
TEST_F(MotionLawTest, ShipContactBumpsBothShipsOnceAndHandsOverTheNormalSpeed)
{
    struct ShieldCase
    {
        bool shieldMover, shieldOther;
        float moverSpeed, otherSpeed;
    };
    const ShieldCase cases[] = {
        {false, false, 49.775f, 49.775f},
        {false, true, 0.0f, 49.775f},
        {true, false, 49.775f, 0.0f},
    };
    for (const ShieldCase& c : cases)
    {
        const std::string what = std::string(c.shieldMover ? "shielded mover" : "mover") + " into " +
                                 (c.shieldOther ? "shielded other" : "other");
        auto [mover, other] = contact(c.shieldMover, c.shieldOther, glm::vec3(202, 1, 0), what);
        EXPECT_NEAR(mover.getMovement().velocity.x, c.moverSpeed, 1e-3f) << what;
        EXPECT_NEAR(other.getMovement().velocity.x, c.otherSpeed, 1e-3f) << what;
        EXPECT_EQ(other.getMovement().position, glm::vec3(202, 1, 0)) << what;
        // One Bump of 0.5 s on each ship: still there after 0.25 s, gone at 0.5.
        for (IPlayer* ship : {&mover, &other})
        {
            EXPECT_EQ(ship->countEffects(EffectType::Bump), 1u) << what << " " << ship->getName();
            ship->update(0.25f);
            EXPECT_TRUE(ship->hasEffect(EffectType::Bump)) << what << " " << ship->getName();
            ship->update(0.25f);
            EXPECT_FALSE(ship->hasEffect(EffectType::Bump)) << what << " " << ship->getName();
        }
        players.removePlayer(mover.getId());
        players.removePlayer(other.getId());
    }
}

// An oblique contact: the mover (after its step at (200.498875, 0.998875,
// 0), velocity (49.775, -0.225, 0), as above) touches a dead ship 1.2 ahead
// and 1.6 to its right, 2 away. n = (S - O) / 2 = (-0.6, 0, -0.8);
// vS . n = -29.865, so vSn = (17.919, 0, 23.892) and vSt = vS - vSn =
// (31.856, -0.225, -23.892). Only the normal part is handed over: the other
// ship takes vSn (it was at rest), and a shielded one sends the mover on
// with vSt alone.
TEST_F(MotionLawTest, ObliqueShipContactHandsOverOnlyTheNormalPart)
{
    struct ObliqueCase
    {
        bool shieldMover, shieldOther;
        glm::vec3 moverVelocity, otherVelocity;
    };
    const ObliqueCase cases[] = {
        {false, false, {49.775f, -0.225f, 0.0f}, {17.919f, 0.0f, 23.892f}},
        {false, true, {31.856f, -0.225f, -23.892f}, {17.919f, 0.0f, 23.892f}},
        {true, false, {49.775f, -0.225f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const ObliqueCase& c : cases)
    {
        const std::string what = std::string(c.shieldMover ? "shielded mover" : "mover") + " into " +
                                 (c.shieldOther ? "shielded other" : "other");
        auto [mover, other] = contact(c.shieldMover, c.shieldOther, glm::vec3(201.698875f, 0.998875f, 1.6f), what);
        expectNear(mover.getMovement().velocity, c.moverVelocity, 2e-3f, what + ": mover");
        expectNear(other.getMovement().velocity, c.otherVelocity, 2e-3f, what + ": other");
        players.removePlayer(mover.getId());
        players.removePlayer(other.getId());
    }
}

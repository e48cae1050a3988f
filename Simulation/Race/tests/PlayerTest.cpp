/*
 * Drives a single Player without any physics or manager: effects and a bonus are added, time is
 * advanced with update, and thrust, radius and controls are read back. These values follow from
 * the effects active at that moment, so the order of adding and updating matters. Effects and
 * bonuses are created with new and handed over to the player. The durations are exact in binary,
 * which lets the tests end an effect at precisely zero.
 */
#include <gtest/gtest.h>

#include "Bonus.h"
#include "Effect.h"
#include "Player.h"

TEST(Player, NewPlayerHasTheShipConstants)
{
    Player p(7, "Ann");
    EXPECT_EQ(p.getId(), 7);
    EXPECT_EQ(p.getName(), "Ann");
    EXPECT_EQ(p.getThrustForce(), 1400.0f);
    EXPECT_EQ(p.getMass(), 10.0f);
    EXPECT_FLOAT_EQ(p.getRadius(), 1.4f);
    EXPECT_EQ(p.getSpecValue(), 0.0f);
    EXPECT_TRUE(p.isAlive());
    EXPECT_FALSE(p.hasFinished());
    EXPECT_FALSE(p.hasBonus());
    EXPECT_EQ(p.getRank(), 0);
    EXPECT_EQ(p.getMovement().position, glm::vec3(0.0f));
    // With w = 1 the unit quaternion is the identity, so a new ship's nose points along +X.
    EXPECT_EQ(p.getMovement().orientation.w, 1.0f);
}

TEST(Player, RespawnFreezesThenShieldsAndDropsBonusAndEffects)
{
    Player p(1, "A");
    p.setBonus(new BonusBoost(nullptr));
    p.addEffect(new Effect(EffectType::Boost, 7.0f));
    p.addEffect(new Effect(EffectType::MineHit, 4.0f));
    p.respawn();
    EXPECT_FALSE(p.hasBonus());
    EXPECT_EQ(p.countEffects(EffectType::Boost), 0u);
    EXPECT_FALSE(p.hasEffect(EffectType::MineHit));

    // Set while frozen: the controls read as zero but the input is kept, and the same values
    // appear once the freeze ends, without another call.
    p.setControls(0.5f, 1.0f, 0.25f, -0.5f);
    EXPECT_EQ(p.getControls().getTurn(), 0.0f);
    EXPECT_EQ(p.getControls().getThrust(), 0.0f);
    EXPECT_EQ(p.getThrustForce(), 0.0f);
    EXPECT_FLOAT_EQ(p.getRadius(), 2.1f);

    // Remaining exactly 0 counts as finished.
    p.update(1.0f);
    EXPECT_FALSE(p.hasEffect(EffectType::Frozen));
    EXPECT_EQ(p.getControls().getTurn(), 0.5f);
    EXPECT_EQ(p.getControls().getThrust(), 1.0f);
    EXPECT_EQ(p.getControls().getBrake(), 0.25f);
    EXPECT_EQ(p.getControls().getPitch(), -0.5f);
    EXPECT_EQ(p.getThrustForce(), 1400.0f);
    EXPECT_FLOAT_EQ(p.getRadius(), 2.1f);
    // The shield has now used 2.5 seconds and still widens the radius to 1.5 x 1.4 = 2.1. The next
    // 0.5 brings it to 3.0, where it ends.
    p.update(1.5f);
    EXPECT_FLOAT_EQ(p.getRadius(), 2.1f);
    p.update(0.5f);
    EXPECT_FLOAT_EQ(p.getRadius(), 1.4f);
}

TEST(Player, BoostsStackAndMineHitCancelsThrust)
{
    Player p(1, "A");
    p.addEffect(new Effect(EffectType::Boost, 7.0f));
    EXPECT_EQ(p.getThrustForce(), 2100.0f);
    p.addEffect(new Effect(EffectType::Boost, 3.0f));
    // Each boost adds half of the base 1400, so two give 2800. Multiplying by 1.5 twice would give
    // 3150.
    EXPECT_EQ(p.getThrustForce(), 2800.0f);
    p.addEffect(new Effect(EffectType::MineHit, 4.0f));
    EXPECT_EQ(p.getThrustForce(), 0.0f);
    p.update(3.5f); // the second Boost ends
    EXPECT_EQ(p.getThrustForce(), 0.0f);
    p.update(0.5f); // the MineHit ends
    // The MineHit has used its full 4 seconds. The first Boost has 3 of its 7 left, so thrust
    // returns at 1400 + 700.
    EXPECT_EQ(p.getThrustForce(), 2100.0f);
}

TEST(Player, EffectsExpireOnTheirOwnAndZeroLastsUntilTheNextUpdate)
{
    Player p(1, "A");
    p.addEffect(nullptr);
    EXPECT_TRUE(p.getEffects().empty());
    // Already finished when added, but it is kept until the next update, so even a zero-length
    // effect can be seen once.
    auto* zero = new Effect(EffectType::Bump, 0.0f);
    EXPECT_TRUE(zero->isFinished());
    p.addEffect(zero);
    p.addEffect(new Effect(EffectType::Shield, 2.0f));
    EXPECT_TRUE(p.hasEffect(EffectType::Bump));
    p.update(0.01f);
    EXPECT_FALSE(p.hasEffect(EffectType::Bump));
    EXPECT_TRUE(p.hasEffect(EffectType::Shield));

    const Effect a(1, 1.0f);
    const Effect b(1, 1.0f);
    EXPECT_EQ(b.getId(), a.getId() + 1);
}

TEST(Player, UseBonusAndTheRequestFlag)
{
    Player p(1, "A");
    EXPECT_FALSE(p.useBonus());
    EXPECT_TRUE(p.getEffects().empty());

    p.requestBonusUse();
    EXPECT_TRUE(p.isBonusUseRequested());
    // The request lasts until the next update, which clears it even though there is no bonus to
    // use.
    p.update(0.01f);
    EXPECT_FALSE(p.isBonusUseRequested());

    p.setBonus(new BonusBoost(nullptr));
    EXPECT_TRUE(p.hasBonus());
    EXPECT_TRUE(p.useBonus());
    EXPECT_FALSE(p.hasBonus());
    EXPECT_EQ(p.countEffects(EffectType::Boost), 1u);

    // A second bonus given to a holder replaces the first (no leak).
    p.setBonus(new BonusShield(nullptr));
    p.setBonus(new BonusSeeFarther(nullptr));
    EXPECT_EQ(p.getBonus()->getType(), 3);
}

TEST(Player, KillIsFinalAndFlagsAreStored)
{
    Player p(1, "A");
    p.kill();
    EXPECT_FALSE(p.isAlive());
    // Respawning does not bring a killed player back to life.
    p.respawn();
    EXPECT_FALSE(p.isAlive());
    p.setFinished(true);
    p.setRank(3);
    EXPECT_TRUE(p.hasFinished());
    EXPECT_EQ(p.getRank(), 3);
}

/*
 * Checks how bonuses are built, used and laid out on the track. Single bonuses run with a null
 * logic, while the mine and the rectangle pattern need a GameLogic, through which a listener hears
 * what was spawned. Generators have fixed seeds, so the asserted sets of outcomes repeat from run
 * to run. Bonuses the factory returns are deleted by the test, those given to a player with
 * setBonus are left to it.
 */
#include <set>

#include <gtest/gtest.h>

#include "Bonus.h"
#include "BonusFactory.h"
#include "BonusManager.h"
#include "BonusPatternRectangle.h"
#include "Effect.h"
#include "GameLogic.h"
#include "IMineManager.h"
#include "Mine.h"
#include "Player.h"
#include "RaceTestSupport.h"
#include "Track.h"
#include "TrackChunk.h"
#include "WELL512Random.h"

TEST(Bonus, KindsReportNameTypeAndModel)
{
    struct Kind
    {
        IBonus* bonus;
        const char* name;
        int type;
        int secondCode;
    };
    const Kind kinds[] = {
        {new BonusBoost(nullptr), "Boost", 0, 1},
        {new BonusShield(nullptr), "Shield", 1, 0},
        {new BonusMine(nullptr), "Mine", 2, 0},
        {new BonusSeeFarther(nullptr), "See Farther", 3, 2},
    };
    // Ids are compared with their predecessor because the counter's start depends on bonuses made
    // earlier in the program. Braced initializers run left to right, so the ids must be
    // consecutive in array order.
    int previousId = kinds[0].bonus->getId() - 1;
    for (const Kind& k : kinds)
    {
        EXPECT_EQ(k.bonus->getName(), k.name);
        EXPECT_EQ(k.bonus->getType(), k.type);
        EXPECT_EQ(k.bonus->getSecondCode(), k.secondCode);
        EXPECT_FALSE(k.bonus->isTaken());
        EXPECT_EQ(k.bonus->getChunkId(), -1);
        EXPECT_EQ(k.bonus->getId(), previousId + 1);
        previousId = k.bonus->getId();
        delete k.bonus;
    }
}

TEST(Bonus, BoostAndShieldAddTheirEffects)
{
    Player p(1, "A");
    p.setBonus(new BonusBoost(nullptr));
    p.useBonus();
    p.setBonus(new BonusBoost(nullptr));
    p.useBonus();
    // Boosts stack: the second use adds an effect instead of replacing the first. Both still run
    // at 6.9 s and are gone at 6.9 + 0.2 = 7.1 s, so the duration lies in between.
    EXPECT_EQ(p.countEffects(EffectType::Boost), 2u);
    EXPECT_EQ(p.getThrustForce(), 2800.0f);
    p.update(6.9f);
    EXPECT_EQ(p.countEffects(EffectType::Boost), 2u);
    p.update(0.2f);
    EXPECT_EQ(p.countEffects(EffectType::Boost), 0u);

    p.setBonus(new BonusShield(nullptr));
    p.useBonus();
    EXPECT_TRUE(p.hasEffect(EffectType::Shield));
    p.update(9.9f);
    EXPECT_TRUE(p.hasEffect(EffectType::Shield));
    p.update(0.2f);
    EXPECT_FALSE(p.hasEffect(EffectType::Shield));

    BonusSeeFarther farther(nullptr);
    // Earlier effects have run out by now, so an empty list shows that this use adds none.
    farther.use(p);
    EXPECT_TRUE(farther.isTaken());
    EXPECT_TRUE(p.getEffects().empty());
}

TEST(Bonus, MineDropsOnlyInAnAuthoritativeLogic)
{
    for (bool authoritative : {true, false})
    {
        GameLogic logic(authoritative, false);
        logic.generateTrack(5);
        RecordingListener listener;
        logic.addListener(&listener);
        Player p(1, "A");
        p.setMovement(restingOn(*logic.getTrack(), 3, 0.5f));
        BonusMine mine(&logic);
        // Both kinds of logic mark the bonus taken, but the mine and its event appear in the
        // authoritative one alone.
        mine.use(p);
        EXPECT_TRUE(mine.isTaken());
        EXPECT_EQ(logic.getMineManager()->getMines().size(), authoritative ? 1u : 0u);
        EXPECT_EQ(listener.count("mineSpawned"), authoritative ? 1u : 0u);
        logic.removeListener(&listener);
    }
}

TEST(BonusFactory, ReducedSetAndOneDrawAndTypeLookup)
{
    WELL512Random random;
    random.seed(99);
    // The shadow has the same seed and advances once per bonus. If createRandom drew more or less
    // than once per call, the two streams would be out of step at the comparison below.
    WELL512Random shadow;
    shadow.seed(99);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
    {
        IBonus* bonus = BonusFactory::createRandom(random, true, nullptr);
        seen.insert(bonus->getType());
        delete bonus;
        shadow.next();
    }
    EXPECT_EQ(seen, (std::set<int>{0, 3}));
    EXPECT_EQ(random.next(), shadow.next());

    seen.clear();
    for (int i = 0; i < 200; ++i)
    {
        IBonus* bonus = BonusFactory::createRandom(random, false, nullptr);
        seen.insert(bonus->getType());
        delete bonus;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    IBonus* mine = BonusFactory::create(2, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getName(), "Mine");
    delete mine;
    // Types run from 0 to 3; the values just outside give null.
    EXPECT_EQ(BonusFactory::create(-1, nullptr), nullptr);
    EXPECT_EQ(BonusFactory::create(4, nullptr), nullptr);
}

TEST(BonusPatternRectangle, RowAcrossTheLanesOfTheChunk)
{
    auto track = makeStraightTrack(3);
    TrackChunk& chunk = *track->getChunk(1);
    GameLogic logic(true, false);
    RecordingListener listener;
    logic.addListener(&listener);
    WELL512Random random;
    random.seed(1);
    BonusManager manager(&logic, &random, false);
    std::set<std::size_t> counts;
    for (int round = 0; round < 12; ++round)
    {
        // The manager keeps the rows of earlier rounds, so the old size marks where this row
        // begins.
        const std::size_t before = manager.getBonuses().size();
        BonusPatternRectangle pattern(&random, &manager);
        pattern.place(chunk, 0.5f);
        const std::size_t n = manager.getBonuses().size() - before;
        counts.insert(n);
        const TrackProjection frame = chunk.transformAt(0.5f);
        std::vector<float> acrosses;
        for (std::size_t i = before; i < manager.getBonuses().size(); ++i)
        {
            const IBonus* b = manager.getBonuses()[i];
            EXPECT_EQ(b->getChunkId(), 1);
            // The conjugate of a unit quaternion is its inverse, so this turns the offset back
            // into the chunk's own frame, where the row differs in z alone.
            const glm::vec3 local = glm::conjugate(frame.orientation) * (b->getMovement().position - frame.position);
            EXPECT_NEAR(local.x, 0.0f, 1e-4f);
            EXPECT_NEAR(local.y, 1.5f, 1e-4f);
            EXPECT_EQ(b->getMovement().orientation, frame.orientation);
            acrosses.push_back(local.z);
        }
        // Three bonuses sit 16 apart and four sit 12 apart, both rows centred on 0, so the outer
        // two of four are at 1.5 * 12 = 18. Another count picks the second list and fails the size
        // check.
        const std::vector<float> expected =
            n == 3 ? std::vector<float>{-16.0f, 0.0f, 16.0f} : std::vector<float>{-18.0f, -6.0f, 6.0f, 18.0f};
        ASSERT_EQ(acrosses.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(acrosses[i], expected[i], 1e-3f);
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{3, 4}));
    EXPECT_EQ(listener.count("bonusCreated"), manager.getBonuses().size());
    logic.removeListener(&listener);
}

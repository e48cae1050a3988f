/*
 * Drives the player, bonus and mine managers through the interfaces that one GameLogic hands out,
 * then checks returned pointers, lists and the events a listener recorded. A fresh logic and
 * listener serve each fixture test, so event lists start empty and are cleared where setup calls
 * would add noise. The recurring subjects are lookup by id when ids repeat, the flag that decides
 * whether a removal is announced, and whether a list already or still holds an object during its
 * event. Three tests work outside the fixture: the id hash, a BonusManager built directly with a
 * seeded generator, and a mine dropped across a chunk boundary.
 */
#include <set>

#include <gtest/gtest.h>

#include "Bonus.h"
#include "BonusManager.h"
#include "Effect.h"
#include "IPlayer.h"
#include "GameLogic.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "PlayerManager.h"
#include "RaceTestSupport.h"
#include "Track.h"
#include "TrackChunk.h"
#include "WELL512Random.h"

namespace
{
// Member order matters here: the three references are bound from logic, so logic has to be
// declared, and thus constructed, before them. The listener is destroyed before logic, which is
// why TearDown unregisters it first.
struct ManagersTest : testing::Test
{
    void SetUp() override { logic.addListener(&listener); }
    void TearDown() override { logic.removeListener(&listener); }

    GameLogic logic{true, false};
    RecordingListener listener;
    IPlayerManager& players = *logic.getPlayerManager();
    IBonusManager& bonuses = *logic.getBonusManager();
    IMineManager& mines = *logic.getMineManager();
    const Movement rest{glm::vec3(0.0f), glm::vec3(0.0f), 0.0f};
};
}

// The 64-bit FNV-1a hash of "abc" is 0xE71FA2190541574B. XORing its halves, 0xE71FA219 and
// 0x0541574B, gives 0xE25EF552, which is -497093294 as a signed 32-bit int. Ids made from names
// can therefore be negative.
TEST(PlayerIds, FoldedFnvOfTheName)
{
    EXPECT_EQ(PlayerManager::idFromName("abc"), -497093294);
    EXPECT_EQ(PlayerManager::idFromName("abc"), PlayerManager::idFromName("abc"));
    EXPECT_NE(PlayerManager::idFromName("abc"), PlayerManager::idFromName("abd"));
}

// Adding the same name twice is allowed and gives two players with one id, because the id comes
// from the name. Lookup and removal by that id reach the earlier one, and the later one stays in
// its place in the order.
TEST_F(ManagersTest, PlayersAreVisitedInOrderAndTheFirstOfAnIdIsUsed)
{
    IPlayer* a1 = players.addPlayer("abc");
    IPlayer* b = players.addPlayer(5, "Bob");
    IPlayer* a2 = players.addPlayer("abc");
    EXPECT_EQ(a1->getId(), -497093294);
    EXPECT_EQ(a2->getId(), a1->getId());
    EXPECT_EQ(players.getPlayerCount(), 3u);
    EXPECT_TRUE(players.hasPlayerNamed("Bob"));
    EXPECT_FALSE(players.hasPlayerNamed("bob"));
    EXPECT_FALSE(players.hasPlayerNamed("Bo"));

    std::vector<IPlayer*> order;
    players.forEachPlayer([&](IPlayer& p) { order.push_back(&p); });
    EXPECT_EQ(order, (std::vector<IPlayer*>{a1, b, a2}));

    IPlayer* applied = nullptr;
    EXPECT_TRUE(players.applyToPlayer(a1->getId(), [&](IPlayer& p) { applied = &p; }));
    EXPECT_EQ(applied, a1);
    // An unknown id has to return false without running the callback at all.
    bool called = false;
    EXPECT_FALSE(players.applyToPlayer(12345, [&](IPlayer&) { called = true; }));
    EXPECT_FALSE(called);

    EXPECT_TRUE(players.removePlayer(a1->getId()));
    order.clear();
    players.forEachPlayer([&](IPlayer& p) { order.push_back(&p); });
    EXPECT_EQ(order, (std::vector<IPlayer*>{b, a2}));
    // Still a valid object: rankings may refer to it.
    EXPECT_EQ(a1->getName(), "abc");
    EXPECT_FALSE(players.removePlayer(999));
}

// Killing is idempotent: the second call on a dead player adds neither an event nor another entry
// to the killed list.
TEST_F(ManagersTest, KillFinishAndTheirEvents)
{
    IPlayer* p = players.addPlayer("P");
    players.killPlayer(*p);
    players.killPlayer(*p);
    EXPECT_FALSE(p->isAlive());
    EXPECT_EQ(listener.named("died"), (std::vector<std::string>{"died P dead"}));
    EXPECT_EQ(logic.getKilledPlayers().size(), 1u);

    IPlayer* q = players.addPlayer("Q");
    players.finishPlayer(*q);
    EXPECT_TRUE(q->hasFinished());
    EXPECT_EQ(listener.named("finished"), (std::vector<std::string>{"finished Q flagged"}));
    EXPECT_EQ(logic.getFinishedPlayers().front(), q);
}

TEST_F(ManagersTest, BonusTakeAndUseEvents)
{
    IPlayer* p = players.addPlayer("P");
    // With no bonus held, use does nothing and announces nothing.
    players.useBonus(*p);
    EXPECT_TRUE(listener.events.empty());

    auto* bonus = new BonusBoost(&logic);
    // The id is turned into text before the bonus is used up, so the expected strings don't depend
    // on the object afterwards.
    const std::string id = std::to_string(bonus->getId());
    players.takeBonus(*p, *bonus);
    players.useBonus(*p);
    EXPECT_FALSE(p->hasBonus());
    EXPECT_EQ(p->countEffects(EffectType::Boost), 1u);
    // The use is announced before the bonus takes effect.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"tookBonus P " + id + " held", "usedBonus P " + id + " untaken"}));
}

// These calls apply the consequences directly, with no physics step. The mine is a local that was
// not added to the mine manager, so the hit works from the reference alone.
TEST_F(ManagersTest, MineCollisionCollisionsAndFalls)
{
    IPlayer* p = players.addPlayer("P");
    IPlayer* q = players.addPlayer("Q");
    const Mine mine(rest, 0);
    players.mineCollision(*p, mine);
    ASSERT_EQ(p->countEffects(EffectType::MineHit), 1u);
    // The effect lasts 4 s: it is still there after 3.9 s and gone once a further 0.1 s brings the
    // total to 4.
    p->update(3.9f);
    EXPECT_TRUE(p->hasEffect(EffectType::MineHit));
    p->update(0.1f);
    EXPECT_FALSE(p->hasEffect(EffectType::MineHit));

    players.playersCollided(*p, *q);
    Movement before(glm::vec3(1, 2, 3), glm::vec3(0), 0.0f);
    players.playerFell(*q, before);
    EXPECT_TRUE(q->hasEffect(EffectType::Frozen));
    EXPECT_TRUE(q->hasEffect(EffectType::Shield));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"mineCollision P " + std::to_string(mine.getId()),
                                                          "collided P Q", "fell Q"}));
    // The listener receives the movement passed in by the caller, not one read from the player.
    EXPECT_EQ(listener.fellBefore.at(0).position, glm::vec3(1, 2, 3));
}

// Arguments are id, type, movement and chunk id. Duplicate ids are accepted; lookup and removal
// then act on the one created first, so 9 means older until it is removed and newer remains.
TEST_F(ManagersTest, BonusManagerCreateRemoveAndLookUp)
{
    IBonus* created = bonuses.createBonus(7, 3, rest, 12);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getId(), 7);
    EXPECT_EQ(created->getName(), "See Farther");
    EXPECT_EQ(created->getChunkId(), 12);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"bonusCreated 7 3 12"}));

    IBonus* older = bonuses.createBonus(9, 0, rest, 1);
    IBonus* newer = bonuses.createBonus(9, 1, rest, 2);
    IBonus* applied = nullptr;
    EXPECT_TRUE(bonuses.applyToBonus(9, [&](IBonus& b) { applied = &b; }));
    EXPECT_EQ(applied, older);
    EXPECT_FALSE(bonuses.applyToBonus(1234, [&](IBonus&) {}));

    listener.events.clear();
    EXPECT_TRUE(bonuses.removeBonus(9, true));
    EXPECT_EQ(bonuses.getBonuses(), (std::vector<IBonus*>{created, newer}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"bonusRemoved 9"}));

    // Taken off the track for a player: no event, and the player owns it.
    EXPECT_TRUE(bonuses.removeBonus(7, false));
    // The bonus is already off the list, so a repeat fails with either flag value and the event
    // count stays at 1.
    EXPECT_FALSE(bonuses.removeBonus(7, false));
    EXPECT_FALSE(bonuses.removeBonus(7, true));
    EXPECT_EQ(listener.events.size(), 1u);
    // Removal without an event left the object alive, and no player took it here, so the test has
    // to free it.
    delete created;
}

namespace
{
// Looks at the managers' lists while an event is delivered (unlocked reads).
struct ListWatcher : RecordingListener
{
    // The overrides store whether the object was listed at that moment in place of the base
    // class's text. Comparison is by address, since ids may repeat.
    ListWatcher(IBonusManager& b, IMineManager& m) : bonuses(b), mines(m) {}
    void onBonusCreated(const IBonus& bonus) override { created.push_back(listed(bonus)); }
    void onBonusRemoved(const IBonus& bonus) override { removed.push_back(listed(bonus)); }
    void onMineSpawned(const Mine& mine) override { created.push_back(listed(mine)); }
    void onMineRemoved(const Mine& mine) override { removed.push_back(listed(mine)); }
    bool listed(const IBonus& bonus) const
    {
        for (const IBonus* b : bonuses.getBonuses())
            if (b == &bonus)
                return true;
        return false;
    }
    bool listed(const Mine& mine) const
    {
        for (const Mine* m : mines.getMines())
            if (m == &mine)
                return true;
        return false;
    }
    IBonusManager& bonuses;
    IMineManager& mines;
    std::vector<bool> created;
    std::vector<bool> removed;
};
}

TEST_F(ManagersTest, CreationIsAnnouncedOnceListedAndRemovalWhileStillListed)
{
    ListWatcher watcher(bonuses, mines);
    logic.addListener(&watcher);
    bonuses.createBonus(1, 0, rest, 0);
    mines.createMine(2, rest, 0);
    // A track is generated before the drop because a dropped mine takes its chunk id from the
    // logic's track.
    logic.generateTrack(6);
    mines.dropMine(rest);
    auto track = makeStraightTrack(1);
    bonuses.placePattern(*track->getChunk(0), 0.5f);
    bonuses.removeBonus(1, true);
    mines.removeMine(2, true);
    // The watcher is a local and logic outlives it, so it must be unregistered before the test
    // body ends.
    logic.removeListener(&watcher);
    // Without a minimum count, the loop below would pass on an empty list.
    EXPECT_GE(watcher.created.size(), 6u);
    for (bool listed : watcher.created)
        EXPECT_TRUE(listed);
    EXPECT_EQ(watcher.removed, (std::vector<bool>{true, true}));
}

// A refused type gives a null pointer, leaves the list unchanged and raises no event, so callers
// passing a type from elsewhere must check the result.
TEST_F(ManagersTest, BonusOfUnknownTypeIsRefused)
{
    for (int type : {-1, 4, 6, 1000})
        EXPECT_EQ(bonuses.createBonus(3, type, rest, 0), nullptr) << type;
    EXPECT_TRUE(bonuses.getBonuses().empty());
    EXPECT_TRUE(listener.events.empty());
}

// The fixed seed makes the draws repeatable, and 40 patterns give the permitted types room to turn
// up. Comparing whole sets catches a forbidden type as well as a missing one: {0, 3} when reduced,
// {0, 1, 2, 3} otherwise.
TEST(BonusManager, SinglePlayerRaceSpawnsOnlyBoostAndSeeFarther)
{
    auto track = makeStraightTrack(2);
    for (bool reduced : {true, false})
    {
        GameLogic logic(true, reduced);
        WELL512Random random;
        random.seed(3);
        BonusManager manager(&logic, &random, reduced);
        std::set<int> types;
        for (int i = 0; i < 40; ++i)
            manager.placePattern(*track->getChunk(0), 0.5f);
        for (const IBonus* b : manager.getBonuses())
        {
            types.insert(b->getType());
            EXPECT_EQ(b->getChunkId(), 0);
        }
        EXPECT_EQ(types, reduced ? (std::set<int>{0, 3}) : (std::set<int>{0, 1, 2, 3}));
    }
}

// The mine lands 12.05 behind the ship: facing +X from x = 100 that is 100 - 12.05 = 87.95. It
// inherits the ship's velocity and yaw rate.
TEST_F(ManagersTest, MinesDropBehindTheShipAndCount)
{
    logic.generateTrack(11);
    Movement ship(glm::vec3(100, 0, 0), glm::vec3(3, 0, 0), 0.5f);
    mines.dropMine(ship);
    // Half a turn about up makes the ship face -X while its velocity still points to +X. The
    // second mine lands at 100 + 12.05 = 112.05, so "behind" follows orientation, not motion.
    ship.orientation = glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0));
    mines.dropMine(ship);
    ASSERT_EQ(mines.getMines().size(), 2u);
    const Mine* first = mines.getMines()[0];
    const Mine* second = mines.getMines()[1];
    EXPECT_EQ(second->getId(), first->getId() + 1);
    EXPECT_NEAR(first->getMovement().position.x, 87.95f, 1e-4f);
    EXPECT_NEAR(second->getMovement().position.x, 112.05f, 1e-4f);
    EXPECT_NEAR(second->getMovement().position.z, 0.0f, 1e-4f);
    EXPECT_EQ(first->getMovement().velocity, glm::vec3(3, 0, 0));
    EXPECT_EQ(first->getMovement().yawRate, 0.5f);
    EXPECT_EQ(first->getChunkId(), logic.getTrack()->findChunk(first->getMovement().position)->getId());

    // An explicit id leaves the drop counter alone: the next dropped mine continues from second,
    // not from 40.
    mines.createMine(40, rest, 2);
    mines.dropMine(ship);
    EXPECT_EQ(mines.getMines()[2]->getId(), 40u);
    EXPECT_EQ(mines.getMines()[3]->getId(), second->getId() + 1);
}

// The flag affects the announcement alone: both mines leave the list, and a failed repeat is
// silent.
TEST_F(ManagersTest, MineRemovalWithAndWithoutEvent)
{
    mines.createMine(40, rest, 2);
    mines.createMine(41, rest, 2);
    listener.events.clear();
    EXPECT_TRUE(mines.removeMine(40, true));
    EXPECT_FALSE(mines.removeMine(40, true));
    EXPECT_TRUE(mines.removeMine(41, false));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"mineRemoved 40"}));
    EXPECT_TRUE(mines.getMines().empty());
}

// The ship is 5 past the start of chunk 1 and the mine 12.05 behind it, so about 7 before that
// start. Taking the ship's chunk id for the mine would give 1 where 0 is expected.
TEST(MineDrop, NearestChunkIsTheMinesOwn)
{
    GameLogic logic(true, false);
    logic.generateTrack(2);
    Track& track = *logic.getTrack();
    // Just past the start of chunk 1 along its direction: the mine lands
    // behind, nearer to chunk 0's centre.
    const TrackChunk* c1 = track.getChunkConst(1);
    const TrackProjection start = c1->transformAt(0.0f);
    Movement ship(start.position + start.orientation * glm::vec3(5.0f, 1.0f, 0.0f), glm::vec3(0), 0.0f);
    // The drop direction comes from the orientation, so the ship must be aligned with the chunk
    // for the mine to land back along the track.
    ship.orientation = start.orientation;
    logic.getMineManager()->dropMine(ship);
    const Mine* mine = logic.getMineManager()->getMines().at(0);
    EXPECT_EQ(track.findChunk(ship.position)->getId(), 1);
    EXPECT_EQ(mine->getChunkId(), track.findChunk(mine->getMovement().position)->getId());
    EXPECT_EQ(mine->getChunkId(), 0);
}

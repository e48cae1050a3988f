/*
 * Drives a whole GameLogic from outside: a test builds a Race, places ships or sets inputs, calls
 * update with chosen time steps and compares the resulting states, rankings and events. A race
 * passes from Created through TrackReady and an optional WarmUp to Racing and Ended, and events
 * reach the recording listener while the call that causes them is still running. The two flags of
 * a Role decide whether bonuses are spawned and when a race ends. Time enters through the argument
 * of update, so a number of calls translates directly into seconds.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "Autopilot.h"
#include "Bonus.h"
#include "Effect.h"
#include "GameLogic.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "RaceTestSupport.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
constexpr float TICK = 1.0f / 60.0f;

// The name labels failures, the two flags go to GameLogic. SERVER and LOCAL_MULTI have equal
// flags, so a loop over both runs one configuration under two labels.
struct Role
{
    const char* name;
    bool authoritative;
    bool singlePlayer;
};
constexpr Role LOCAL_SOLO{"local solo", true, true};
constexpr Role LOCAL_MULTI{"local multi", true, false};
constexpr Role SERVER{"server", true, false};
constexpr Role MIRROR{"mirror", false, false};

// A logic with its listener, players and track, left in TrackReady so that a test still has to
// call start. The ships are plain pointers to players that the logic's player manager created.
struct Race
{
    Race(Role role, int playerCount, int seed = 17) : logic(role.authoritative, role.singlePlayer)
    {
        logic.addListener(&listener);
        listener.logic = &logic;
        // Names are single letters counted up from 'A', and ships[i] is the player added at
        // position i. start hands out the grid places in the same order.
        for (int i = 0; i < playerCount; ++i)
            ships.push_back(logic.getPlayerManager()->addPlayer(std::string(1, static_cast<char>('A' + i))));
        logic.generateTrack(seed);
    }
    // Members are destroyed in reverse order, so the listener goes before the logic. Without this
    // removal the logic would be left with a dangling pointer.
    ~Race() { logic.removeListener(&listener); }

    Track& track() { return *logic.getTrack(); }
    void place(IPlayer* ship, int chunkId, float t) { ship->setMovement(restingOn(track(), chunkId, t)); }

    GameLogic logic;
    RecordingListener listener;
    std::vector<IPlayer*> ships;
};

// Reads the name through each entry's pointer, so the player must be non-null and its object still
// alive, even after it was removed from the manager.
std::vector<std::string> names(const GameLogic::Ranking& ranking)
{
    std::vector<std::string> result;
    for (const RankingEntry& e : ranking)
        result.push_back(e.player->getName());
    return result;
}
}

TEST(GameLogic, NewLogicIsCreatedAndUpdateDoesNothing)
{
    GameLogic logic(true, false);
    RecordingListener listener;
    logic.addListener(&listener);
    EXPECT_EQ(logic.getState(), IGameLogic::Created);
    EXPECT_EQ(logic.getTrack(), nullptr);
    EXPECT_EQ(logic.getSeed(), 0);
    logic.update(0.5f);
    logic.start(3); // no track yet: refused
    EXPECT_EQ(logic.getState(), IGameLogic::Created);
    EXPECT_TRUE(listener.events.empty());
    logic.removeListener(&listener);
}

TEST(GameLogic, StartWithoutWarmUpRacesAtOnceFromTheGrid)
{
    Race race(SERVER, 3);
    EXPECT_EQ(race.logic.getState(), IGameLogic::TrackReady);
    EXPECT_EQ(race.logic.getSeed(), 17);
    EXPECT_EQ(race.track().size(), 50u);
    race.logic.start(0);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);
    EXPECT_EQ(race.listener.events, (std::vector<std::string>{"started"}));
    // Grid places count from 1, so ships[0] stands on place 1 and ships[2] on place 3. The
    // comparison is exact because no update has moved them yet.
    for (unsigned i = 0; i < race.ships.size(); ++i)
    {
        EXPECT_EQ(race.ships[i]->getMovement().position, race.track().startPosition(i + 1).position);
        EXPECT_EQ(race.ships[i]->getMovement().orientation, race.track().startPosition(i + 1).orientation);
    }
    EXPECT_EQ(race.logic.getRanking().size(), 3u);
    EXPECT_EQ(race.logic.getRanking().front().player, race.ships[0]);
}

TEST(GameLogic, CountdownTimelineOfAThreeSecondWarmUp)
{
    Race race(SERVER, 2);
    race.logic.start(3);
    EXPECT_EQ(race.logic.getState(), IGameLogic::WarmUp);
    std::vector<std::pair<int, std::string>> seen;
    int firstMove = 0;
    // Fourteen updates of 0.5 s cover 7 s. The counter ticks once per second, hence at even
    // updates: 3 at 1 s, 0 at 4 s and -2 at 6 s. Update 14 would bring -3, and its absence from
    // the expected list shows that the countdown stops at -2.
    for (int update = 1; update <= 14; ++update)
    {
        const glm::vec3 before = race.ships[0]->getMovement().position;
        // Events from this index onward were caused by the coming update.
        const std::size_t events = race.listener.events.size();
        race.logic.update(0.5f);
        for (std::size_t i = events; i < race.listener.events.size(); ++i)
            if (race.listener.events[i].rfind("countdown", 0) == 0)
                seen.emplace_back(update, race.listener.events[i]);
        if (firstMove == 0 && race.ships[0]->getMovement().position != before)
            firstMove = update;
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "countdown 3"}, {4, "countdown 2"}, {6, "countdown 1"}, {8, "countdown 0"}, {10, "countdown -1"}, {12, "countdown -2"}};
    EXPECT_EQ(seen, expected);
    // The state is already Racing when the 0 is delivered at update 8. The ships first move at
    // update 9, so the update that ends the warm-up spends no time on motion.
    EXPECT_EQ(race.listener.statesAtCountdown,
              (std::vector<int>{IGameLogic::WarmUp, IGameLogic::WarmUp, IGameLogic::WarmUp, IGameLogic::Racing,
                                IGameLogic::Racing, IGameLogic::Racing}));
    EXPECT_EQ(firstMove, 9);
}

TEST(GameLogic, NegativeWarmUpStartsTheRaceAtOnce)
{
    Race race(MIRROR, 2);
    race.logic.start(-1);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);
    // With a positive warm-up 1.5 s would have brought a tick; here no countdown event follows.
    race.logic.update(1.5f);
    EXPECT_EQ(race.listener.events, (std::vector<std::string>{"started"}));
}

TEST(GameLogic, OneLongUpdateTicksTheCountdownOnce)
{
    Race race(SERVER, 2);
    race.logic.start(3);
    // One update gives one tick however long it is. Of the 2.5 s one second is used and 1.5 s is
    // carried over, so the tiny step that follows brings the second tick at once.
    race.logic.update(2.5f);
    EXPECT_EQ(race.listener.named("countdown"), (std::vector<std::string>{"countdown 3"}));
    race.logic.update(0.01f);
    EXPECT_EQ(race.listener.count("countdown"), 2u);
}

TEST(GameLogic, AuthoritativeMultiPlayerRaceEndsWhenOneRacerIsLeft)
{
    for (Role role : {SERVER, LOCAL_MULTI})
    {
        Race race(role, 3);
        race.logic.start(0);
        race.logic.update(TICK);
        EXPECT_EQ(race.logic.getState(), IGameLogic::Racing) << role.name;
        // A kill does not end the race by itself; the number of racers left is checked in the next
        // update. Clearing the events drops the two deaths, so the finish stands alone.
        race.logic.getPlayerManager()->killPlayer(*race.ships[0]);
        race.logic.getPlayerManager()->killPlayer(*race.ships[2]);
        race.listener.events.clear();
        race.logic.update(TICK);
        EXPECT_EQ(race.logic.getState(), IGameLogic::Ended) << role.name;
        EXPECT_EQ(race.listener.events, (std::vector<std::string>{"finished B flagged"})) << role.name;
        // B is flagged while its event is delivered, but no ship carries the flag afterwards. The
        // lasting record of the winner is getFinishedPlayers.
        for (IPlayer* ship : race.ships)
            EXPECT_FALSE(ship->hasFinished());
        EXPECT_EQ(race.logic.getFinishedPlayers().front(), race.ships[1]);
        // Ended: nothing moves any more.
        const glm::vec3 at = race.ships[1]->getMovement().position;
        race.logic.update(TICK);
        EXPECT_EQ(race.ships[1]->getMovement().position, at);
    }
}

TEST(GameLogic, ServerRaceOfOnePlayerEndsAtItsFirstRacingUpdate)
{
    // With singlePlayer false a lone player already counts as the last racer, so it finishes
    // without having reached the end of the track.
    Race race(SERVER, 1);
    race.logic.start(0);
    race.logic.update(TICK);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Ended);
    EXPECT_EQ(race.listener.named("finished"), (std::vector<std::string>{"finished A flagged"}));
}

TEST(GameLogic, LocalSoloRaceEndsOnlyWhenItsPlayerIsOut)
{
    Race race(LOCAL_SOLO, 1);
    race.logic.start(0);
    // These 120 updates are 2 s of racing. With singlePlayer true, being the last racer does not
    // end the race, and a death ends it without a finished event.
    for (int i = 0; i < 120; ++i)
        race.logic.update(TICK);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);
    race.logic.getPlayerManager()->killPlayer(*race.ships[0]);
    race.logic.update(TICK);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Ended);
    EXPECT_EQ(race.listener.count("finished"), 0u);
}

TEST(GameLogic, MirrorNeverSpawnsBonusesButRemovesChunksBehindItsLeader)
{
    for (Role role : {MIRROR, SERVER})
    {
        Race race(role, 3, 23);
        race.logic.start(0);
        Autopilot pilot(race.logic);
        // At most 1800 updates, or 30 s, unless the race ends first. The pilot drives before each
        // update so that its inputs act in that same step.
        for (int i = 0; i < 60 * 30 && race.logic.getState() == IGameLogic::Racing; ++i)
        {
            pilot.drive();
            race.logic.update(TICK);
        }
        EXPECT_GE(race.listener.count("chunkRemoved"), 3u) << role.name;
        if (role.authoritative)
        {
            EXPECT_GT(race.listener.count("bonusCreated"), 0u);
        }
        else
        {
            EXPECT_EQ(race.listener.count("bonusCreated"), 0u);
        }
    }
}

TEST(GameLogic, FirstChunkGoesWhenTheLeaderReachesChunkEight)
{
    Race race(MIRROR, 2);
    race.logic.start(0);
    // B stays on the grid in chunk 0 together with a bonus and a mine, so the removal has one of
    // each to clear. Bonus 78 on chunk 9 lies ahead and must survive.
    const Movement onChunk0 = restingOn(race.track(), 0, 0.3f);
    IBonus* bonus = race.logic.getBonusManager()->createBonus(77, 1, onChunk0, 0);
    ASSERT_NE(bonus, nullptr);
    race.logic.getBonusManager()->createBonus(78, 1, restingOn(race.track(), 9, 0.3f), 9);
    race.logic.getMineManager()->createMine(88, onChunk0, 0);
    race.listener.events.clear();

    // Removal is checked once 0.5 s has built up, so two updates of 0.25 s reach one check. A
    // leader in chunk 7 puts the limit at 7 - 8, below the first chunk, and nothing goes; chunk 8
    // puts it at 0.
    race.place(race.ships[0], 7, 0.5f);
    race.logic.update(0.25f);
    race.logic.update(0.25f);
    EXPECT_TRUE(race.listener.events.empty());
    EXPECT_EQ(race.track().size(), 50u);

    race.place(race.ships[0], 8, 0.5f);
    race.logic.update(0.25f);
    race.logic.update(0.25f);
    // What stands on the chunk is cleared before the chunk itself: player, bonus, mine, then the
    // ground under them.
    EXPECT_EQ(race.listener.events,
              (std::vector<std::string>{"died B dead", "bonusRemoved 77", "mineRemoved 88", "chunkRemoved 0"}));
    EXPECT_EQ(race.track().size(), 49u);
    EXPECT_EQ(race.track().getChunk(0), nullptr);
    // The back of the list is the rear end of the track, so with chunk 0 gone it holds chunk 1.
    EXPECT_EQ(race.track().chunks().back()->getId(), 1);
    EXPECT_EQ(race.logic.getBonusManager()->getBonuses().size(), 1u);
    EXPECT_TRUE(race.logic.getMineManager()->getMines().empty());
    EXPECT_EQ(race.logic.getKilledPlayers().front(), race.ships[1]);
    // A mirror goes on racing with one ship left, where an authoritative multi-player logic would
    // have ended.
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);

    // The same threshold is not acted on twice.
    race.logic.update(0.25f);
    race.logic.update(0.25f);
    EXPECT_EQ(race.listener.count("chunkRemoved"), 1u);
}

TEST(GameLogic, LeaderSeveralChunksAheadTakesEveryChunkUpToTheThreshold)
{
    Race race(MIRROR, 2);
    race.logic.start(0);
    // The limit is 11 - 8 = 3, so chunks 0 to 3 go in one check, lowest first, and 50 - 4 = 46
    // remain. B in chunk 10 is ahead of the limit and lives.
    race.place(race.ships[0], 11, 0.5f);
    race.place(race.ships[1], 10, 0.5f);
    race.logic.update(0.25f);
    race.logic.update(0.25f);
    EXPECT_EQ(race.listener.named("chunkRemoved"),
              (std::vector<std::string>{"chunkRemoved 0", "chunkRemoved 1", "chunkRemoved 2", "chunkRemoved 3"}));
    EXPECT_EQ(race.track().chunks().back()->getId(), 4);
    EXPECT_EQ(race.track().size(), 46u);
    EXPECT_EQ(race.listener.count("died"), 0u);
}

TEST(GameLogic, RankingPutsFinishersThenRacersThenTheKilled)
{
    Race race(MIRROR, 6);
    race.logic.start(0);
    IPlayerManager& players = *race.logic.getPlayerManager();
    IPlayer* A = race.ships[0];
    IPlayer* B = race.ships[1];
    IPlayer* C = race.ships[2];
    IPlayer* D = race.ships[3];
    IPlayer* E = race.ships[4];
    IPlayer* F = race.ships[5];
    // C and D share chunk 12, so progress settles their order: 0.7 ranks before 0.2.
    race.place(C, 12, 0.2f);
    race.place(D, 12, 0.7f);
    // Finishers rank in the order they finished, the killed in reverse: F, killed last, stands
    // ahead of E. The short update below rebuilds the ranking without moving C or D far enough to
    // matter.
    players.finishPlayer(*A);
    players.finishPlayer(*B);
    players.killPlayer(*E);
    players.killPlayer(*F);
    race.logic.update(0.01f);
    EXPECT_EQ(names(race.logic.getRanking()), (std::vector<std::string>{"A", "B", "D", "C", "F", "E"}));
    const RankingEntry& first = race.logic.getRanking().front();
    // A finisher's entry shows the last chunk and full progress although A still stands near the
    // grid. E at the back keeps chunk 0.
    EXPECT_EQ(first.chunkId, 49u);
    EXPECT_EQ(first.progress, 1.0f);
    EXPECT_EQ(race.logic.getRanking()[2].chunkId, 12u);
    EXPECT_EQ(race.logic.getRanking().back().chunkId, 0u);
}

TEST(GameLogic, RankingOrderIsStrictWhateverTheValues)
{
    // std::sort needs a strict weak ordering, which a plain < on floats breaks once NaN occurs:
    // NaN would tie with both 0 and 1 although 0 is less than 1. The entries have null players, so
    // the comparison must manage with chunk and progress.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<RankingEntry> entries;
    const float values[] = {0.5f, nan, -inf, inf, 0.0f, nan, 1.0f, -0.0f};
    for (std::uint32_t chunk : {3u, 7u})
        for (float v : values)
            entries.push_back(RankingEntry{nullptr, chunk, v});
    // Two chunks with eight values make 16 entries, so the loops try 16 * 16 * 16 = 4096 triples.
    // They test irreflexivity, asymmetry, transitivity and that ties are transitive too.
    for (const RankingEntry& a : entries)
    {
        EXPECT_FALSE(GameLogic::compareRanking(a, a));
        for (const RankingEntry& b : entries)
        {
            const auto less = &GameLogic::compareRanking;
            const auto same = [less](const RankingEntry& x, const RankingEntry& y) { return !less(x, y) && !less(y, x); };
            if (less(a, b))
            {
                EXPECT_FALSE(less(b, a));
            }
            for (const RankingEntry& c : entries)
            {
                if (less(a, b) && less(b, c))
                {
                    EXPECT_TRUE(less(a, c));
                }
                if (same(a, b) && same(b, c))
                {
                    EXPECT_TRUE(same(a, c));
                }
            }
        }
    }
    // Here "less" means ranked ahead: the higher chunk comes first, then the greater progress,
    // with NaN behind even negative infinity.
    std::sort(entries.begin(), entries.end(), &GameLogic::compareRanking);
    EXPECT_EQ(entries.front().chunkId, 7u);
    EXPECT_EQ(entries.front().progress, inf);
    EXPECT_TRUE(std::isnan(entries.back().progress));
}

TEST(GameLogic, PauseHoldsTheWarmUpAndResumingARunningLogicChangesNothing)
{
    Race race(SERVER, 2);
    GameLogic idle(true, false);
    // Resuming a logic that is not paused leaves its state alone, in Created here and in WarmUp
    // below.
    idle.setPaused(false);
    EXPECT_EQ(idle.getState(), IGameLogic::Created);

    race.logic.start(3);
    race.logic.setPaused(false);
    EXPECT_EQ(race.logic.getState(), IGameLogic::WarmUp);
    race.logic.update(0.5f);
    race.logic.setPaused(true);
    // The second pause must not store Paused as the state to return to, or the resume below could
    // not lead back to WarmUp.
    race.logic.setPaused(true);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Paused);
    // Five seconds in the pause add nothing. The 0.5 s before it and the 0.5 s after it make up
    // the first second, which brings countdown 3.
    race.logic.update(5.0f);
    EXPECT_EQ(race.listener.count("countdown"), 0u);
    race.logic.setPaused(false);
    EXPECT_EQ(race.logic.getState(), IGameLogic::WarmUp);
    race.logic.update(0.5f);
    EXPECT_EQ(race.listener.named("countdown"), (std::vector<std::string>{"countdown 3"}));
}

TEST(GameLogic, InputsAreTakenOnlyWhileRacing)
{
    Race race(SERVER, 2);
    race.logic.start(1);
    const int id = race.ships[0]->getId();
    EXPECT_FALSE(race.logic.setPlayerInput(id, 1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(race.ships[0]->getControls().getThrust(), 0.0f);
    // A one-second warm-up takes two ticks, 1 and then 0, and racing starts with the 0. Two
    // separate updates are needed, as one update gives one tick.
    race.logic.update(1.0f);
    race.logic.update(1.0f);
    ASSERT_EQ(race.logic.getState(), IGameLogic::Racing);
    // Finite values are clamped: turn -2 becomes -1 and brake 3 becomes 1.
    EXPECT_TRUE(race.logic.setPlayerInput(id, -2.0f, 0.5f, 3.0f, 0.25f));
    EXPECT_EQ(race.ships[0]->getControls().getTurn(), -1.0f);
    EXPECT_EQ(race.ships[0]->getControls().getThrust(), 0.5f);
    EXPECT_EQ(race.ships[0]->getControls().getBrake(), 1.0f);
    EXPECT_EQ(race.ships[0]->getControls().getPitch(), 0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and infinity become 0 rather than the nearest limit, and the call still returns true. An
    // unknown player id, tried next, returns false even while racing.
    EXPECT_TRUE(race.logic.setPlayerInput(id, nan, std::numeric_limits<float>::infinity(), nan, nan));
    EXPECT_EQ(race.ships[0]->getControls().getTurn(), 0.0f);
    EXPECT_EQ(race.ships[0]->getControls().getThrust(), 0.0f);
    EXPECT_FALSE(race.logic.setPlayerInput(424242, 1.0f, 1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 60; ++i)
        race.logic.update(TICK);
    for (IPlayer* ship : race.ships)
        EXPECT_TRUE(std::isfinite(ship->getMovement().position.x));
}

TEST(GameLogic, RequestedBonusIsUsedInTheNextUpdate)
{
    Race race(LOCAL_SOLO, 1);
    race.logic.start(0);
    auto* boost = new BonusBoost(&race.logic);
    // takeBonus hands the bonus over, so the test does not delete it. requestBonusUse just notes
    // the wish; the update uses the bonus, empties the slot and clears the request.
    race.logic.getPlayerManager()->takeBonus(*race.ships[0], *boost);
    race.ships[0]->requestBonusUse();
    race.logic.update(TICK);
    EXPECT_FALSE(race.ships[0]->hasBonus());
    EXPECT_FALSE(race.ships[0]->isBonusUseRequested());
    EXPECT_EQ(race.ships[0]->countEffects(EffectType::Boost), 1u);
    EXPECT_EQ(race.listener.count("usedBonus"), 1u);
}

TEST(GameLogic, CloneHasTheSamePlayersAndListenersAndNothingElse)
{
    Race race(SERVER, 3);
    RecordingListener second("second:");
    race.listener.tag = "first:";
    race.logic.addListener(&second);
    race.logic.start(0);
    // Sets up state that the clone must not inherit: an effect on B, a dead C and a race in
    // progress on a track.
    race.ships[1]->addEffect(new Effect(EffectType::Boost, 5.0f));
    race.logic.getPlayerManager()->killPlayer(*race.ships[2]);
    race.logic.update(TICK);

    // The caller owns what clone returns. Its players are new objects with the same ids and names,
    // but alive and without the boost, while its listeners are the same objects in the same order.
    std::unique_ptr<IGameLogic> copy(race.logic.clone());
    EXPECT_EQ(copy->getState(), IGameLogic::Created);
    EXPECT_EQ(copy->getTrack(), nullptr);
    EXPECT_EQ(copy->getSeed(), 0);
    EXPECT_TRUE(copy->isAuthoritative());
    EXPECT_TRUE(copy->getRanking().empty());
    std::vector<IPlayer*> fresh;
    copy->getPlayerManager()->forEachPlayer([&](IPlayer& p) { fresh.push_back(&p); });
    ASSERT_EQ(fresh.size(), 3u);
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        EXPECT_NE(fresh[i], race.ships[i]);
        EXPECT_EQ(fresh[i]->getId(), race.ships[i]->getId());
        EXPECT_EQ(fresh[i]->getName(), race.ships[i]->getName());
        EXPECT_TRUE(fresh[i]->isAlive());
        EXPECT_FALSE(fresh[i]->hasEffect(EffectType::Boost));
    }
    race.listener.events.clear();
    second.events.clear();
    std::vector<std::string> order;
    copy->notifyListeners([&](IGameLogicListener& l) { order.push_back(static_cast<RecordingListener&>(l).tag); });
    EXPECT_EQ(order, (std::vector<std::string>{"first:", "second:"}));
    // The copy and the original keep separate listener lists, so each needs its own removals.
    // second is destroyed before race and must be taken out by hand; ~Race takes out
    // race.listener.
    copy->removeListener(&second);
    copy->removeListener(&race.listener);
    race.logic.removeListener(&second);
}

TEST(GameLogic, ListenersHearEventsInRegistrationOrderUntilRemoved)
{
    GameLogic logic(true, false);
    std::vector<std::string> heard;
    // The overrides write to one shared list, which shows the order across listeners; separate
    // event lists could not. heard is a reference, so the vector is declared before the listeners
    // and outlives them.
    struct Ordered : RecordingListener
    {
        Ordered(std::string t, std::vector<std::string>& h) : RecordingListener(std::move(t)), heard(h) {}
        void onGameStarted() override { heard.push_back(tag); }
        void onChunkRemoved(unsigned) override { heard.push_back(tag); }
        std::vector<std::string>& heard;
    };
    Ordered a("A", heard);
    Ordered b("B", heard);
    logic.addListener(&a);
    logic.addListener(&b);
    // A listener registered twice is called twice, at both of its places. A single removeListener
    // call drops both registrations, which leaves B alone.
    logic.addListener(&a);
    logic.getPlayerManager()->addPlayer("P");
    logic.generateTrack(3);
    logic.start(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "A"}));
    logic.removeListener(&a);
    heard.clear();
    logic.notifyListeners([](IGameLogicListener& l) { l.onChunkRemoved(0); });
    EXPECT_EQ(heard, (std::vector<std::string>{"B"}));
    logic.removeListener(&b);
    logic.notifyListeners([](IGameLogicListener& l) { l.onChunkRemoved(0); });
    EXPECT_EQ(heard.size(), 1u);
}

TEST(GameLogic, RemovedPlayersStayValidInTheRankingAndTheLists)
{
    Race race(MIRROR, 4);
    race.logic.start(0);
    IPlayerManager& players = *race.logic.getPlayerManager();
    IPlayer* A = race.ships[0];
    IPlayer* B = race.ships[1];
    IPlayer* C = race.ships[2];
    IPlayer* D = race.ships[3];
    players.killPlayer(*B);
    race.logic.update(TICK);
    // A leaves alive and drops out of the ranking. B was killed before it left and keeps its
    // place, so its object must stay valid for names to read.
    EXPECT_TRUE(players.removePlayer(A->getId()));
    EXPECT_TRUE(players.removePlayer(B->getId()));
    // Joins after the ranking was built: not in it until the next update.
    IPlayer* late = players.addPlayer("Late");
    late->setMovement(restingOn(race.track(), 0, 0.5f));
    race.place(C, 9, 0.5f);
    race.place(D, 9, 0.1f);
    // These 40 updates pass the 0.5 s check with the leader in chunk 9, so Late on chunk 0 is
    // killed. It ranks ahead of B, who died earlier, and the departed A gets no died event.
    for (int i = 0; i < 40; ++i)
        race.logic.update(TICK);
    EXPECT_EQ(names(race.logic.getRanking()), (std::vector<std::string>{"C", "D", "Late", "B"}));
    EXPECT_EQ(race.listener.named("died"), (std::vector<std::string>{"died B dead", "died Late dead"}));

    // A finisher that leaves stays first; everyone far behind the finish goes.
    players.finishPlayer(*D);
    EXPECT_TRUE(players.removePlayer(D->getId()));
    // D still leads, with chunk 49 in its entry, so the limit is 49 - 8 = 41 and C near chunk 9 is
    // killed at the next check. No racer is left, which ends the race on a mirror too.
    for (int i = 0; i < 40 && race.logic.getState() == IGameLogic::Racing; ++i)
        race.logic.update(TICK);
    EXPECT_EQ(names(race.logic.getRanking()), (std::vector<std::string>{"D", "C", "Late", "B"}));
    EXPECT_EQ(race.logic.getState(), IGameLogic::Ended);
}

TEST(GameLogic, EveryPlayerBeyondTheGridGetsItsOwnPlace)
{
    for (int count : {9, 20, 60})
    {
        // Race starts empty because its letter names would run past 'Z' with 60 ships; numbered
        // names are used instead.
        Race race(MIRROR, 0);
        for (int i = 0; i < count; ++i)
            race.logic.getPlayerManager()->addPlayer("Ship" + std::to_string(i));
        race.logic.start(0);
        std::vector<glm::vec3> places;
        race.logic.getPlayerManager()->forEachPlayer([&](IPlayer& p) { places.push_back(p.getMovement().position); });
        // Compares each pair once, 60 * 59 / 2 = 1770 pairs for the largest count. Standing on
        // chunk 0 and not falling during the first second shows that the extra places still lie on
        // the track.
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_EQ(race.track().findChunk(places[i])->getId(), 0) << count << " " << i;
            for (std::size_t j = i + 1; j < places.size(); ++j)
                EXPECT_GE(glm::length(places[i] - places[j]), 2.8f) << count << " " << i << " " << j;
        }
        for (int i = 0; i < 60; ++i)
            race.logic.update(TICK);
        EXPECT_EQ(race.listener.count("fell"), 0u) << count;
    }
}

TEST(GameLogic, TicksOfNoTimeChangeNothing)
{
    Race race(SERVER, 2);
    race.logic.start(0);
    race.logic.update(TICK);
    const Movement before = race.ships[0]->getMovement();
    // Steps of zero, negative, NaN or infinite length are dropped whole. A NaN let through would
    // stay in the positions, since a sum with NaN is NaN. The comparison is exact because nothing
    // may be integrated.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        race.logic.update(dt);
    EXPECT_EQ(race.ships[0]->getMovement().position, before.position);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);
}

TEST(GameLogic, SecondTrackReplacesTheFirstSafely)
{
    Race race(SERVER, 2);
    // The Race constructor has already generated a track from seed 17, so this call replaces it
    // while keeping the players, and the race must then run on the new one.
    race.logic.generateTrack(99);
    EXPECT_EQ(race.logic.getSeed(), 99);
    EXPECT_EQ(race.logic.getState(), IGameLogic::TrackReady);
    race.logic.start(0);
    for (int i = 0; i < 30; ++i)
        race.logic.update(TICK);
    EXPECT_EQ(race.logic.getState(), IGameLogic::Racing);
}

TEST(GameLogic, SameSeedSameRace)
{
    // Runs one race of 1200 updates, or 20 s including the warm-up, and returns its events
    // followed by the final positions as text, so that one comparison covers both.
    auto run = [](int seed) {
        Race race(SERVER, 4, seed);
        race.logic.start(1);
        Autopilot pilot(race.logic);
        for (int i = 0; i < 60 * 20; ++i)
        {
            pilot.drive();
            race.logic.update(TICK);
        }
        // Works on a copy because lines are shortened below: "bonusCreated 12" becomes
        // "bonusCreated". Otherwise the second run would differ from the first by its ids alone.
        std::vector<std::string> events = race.listener.events;
        for (IPlayer* ship : race.ships)
        {
            const glm::vec3& p = ship->getMovement().position;
            events.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
        }
        // Bonus and mine ids come from program-wide counters.
        for (std::string& e : events)
            if (e.rfind("bonus", 0) == 0 || e.rfind("tookBonus", 0) == 0 || e.rfind("usedBonus", 0) == 0 ||
                e.rfind("mine", 0) == 0)
                e = e.substr(0, e.find(' '));
        return events;
    };
    EXPECT_EQ(run(5), run(5));
}

TEST(GameLogic, MirrorMovesLikeTheServerUntilTheFirstServerOnlyEffect)
{
    Race server(SERVER, 3, 23);
    Race mirror(MIRROR, 3, 23);
    server.logic.start(0);
    mirror.logic.start(0);
    // Events after which a ship's motion may differ on the server. bonusCreated is not among them,
    // as a bonus lying on the track moves nobody until it is taken.
    const char* serverOnly[] = {"collided", "tookBonus", "mineSpawned", "mineCollision"};
    auto serverOnlySeen = [&] {
        return std::any_of(std::begin(serverOnly), std::end(serverOnly),
                           [&](const char* e) { return server.listener.count(e) > 0; });
    };
    int agreed = 0;
    for (int i = 0; i < 60 * 40 && server.logic.getState() == IGameLogic::Racing; ++i)
    {
        for (std::size_t k = 0; k < server.ships.size(); ++k)
        {
            // The turn is computed from the server's ship and given to both, so the mirror
            // receives equal inputs even after the two have drifted apart.
            const float turn = Autopilot::steer(server.track(), *server.ships[k], 30.0f);
            server.logic.setPlayerInput(server.ships[k]->getId(), turn, 1.0f, 0.0f, 0.0f);
            mirror.logic.setPlayerInput(mirror.ships[k]->getId(), turn, 1.0f, 0.0f, 0.0f);
        }
        server.logic.update(TICK);
        mirror.logic.update(TICK);
        // Recorded events are not cleared here, so from the first such event on the comparison
        // stays off. The loop still runs on, as the chunk and bonus checks at the end need the
        // rest of the race.
        if (serverOnlySeen())
            continue;
        for (std::size_t k = 0; k < server.ships.size(); ++k)
        {
            const Movement& s = server.ships[k]->getMovement();
            const Movement& m = mirror.ships[k]->getMovement();
            // Equality is exact, without a tolerance: a difference in the last bit would grow from
            // step to step.
            ASSERT_EQ(m.position, s.position) << "ship " << k << ", update " << i;
            ASSERT_EQ(m.velocity, s.velocity) << "ship " << k << ", update " << i;
            ASSERT_EQ(m.orientation, s.orientation) << "ship " << k << ", update " << i;
            ASSERT_EQ(m.yawRate, s.yawRate) << "ship " << k << ", update " << i;
        }
        // Counts the updates in full agreement. More than 120 are required, so the two must match
        // for over 2 s before an event may part them.
        ++agreed;
    }
    // The same track, the same motion law, the same inputs: apart only once
    // the server applies what the mirror learns from messages.
    EXPECT_GT(agreed, 120);
    EXPECT_TRUE(serverOnlySeen());
    // Both must remove the same chunks in the same order, although their ships may be apart by
    // then.
    EXPECT_EQ(server.listener.named("chunkRemoved"), mirror.listener.named("chunkRemoved"));
    EXPECT_GT(server.listener.count("bonusCreated"), 0u);
    EXPECT_EQ(mirror.listener.count("bonusCreated"), 0u);
}

TEST(GameLogic, AutopilotInputsCountOnlyWhileRacing)
{
    Race race(SERVER, 2);
    Autopilot pilot(race.logic);
    race.logic.start(1);
    // Driving during the warm-up leaves the thrust at 0. After the ticks 1 and 0 the same call
    // sets full thrust on both ships.
    pilot.drive();
    EXPECT_EQ(race.ships[0]->getControls().getThrust(), 0.0f);
    race.logic.update(1.0f);
    race.logic.update(1.0f);
    ASSERT_EQ(race.logic.getState(), IGameLogic::Racing);
    pilot.drive();
    EXPECT_EQ(race.ships[0]->getControls().getThrust(), 1.0f);
    EXPECT_EQ(race.ships[1]->getControls().getThrust(), 1.0f);
}

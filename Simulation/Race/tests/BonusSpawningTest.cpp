// The bonus spawning rule, chunk by chunk, with every draw of the race
// written by the test.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameLogic.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "RaceTestSupport.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
// Raw draws: randInt(a, b) gives a + |v| mod (b - a); randFloat gives
// |float(v)| / 2^31.
//
// The row's place q is a normal draw (mean 0.5, deviation 0.12) clamped to
// [0, 1]. This race draws it by Box-Muller from two uniform draws u1, u2:
// q = 0.5 + 0.12 sqrt(-2 ln u1) cos(2 pi u2). With u2 = 0 the cosine is 1:
//   u1 draw 290630308 -> float 290630304 / 2^31 = 0.13533528 = e^-2 (to 1e-8),
//     sqrt(4) = 2, q = 0.74;
//   u1 draw 21475 -> 1.0000076e-5, sqrt(23.0258) = 4.7985, q = 1.0758 -> 1.
constexpr int U1_FOR_074 = 290630308;
constexpr int U1_BEYOND_1 = 21475;

struct Phase
{
    const char* what;
    int leaderChunk;
    std::vector<int> script;
    // The expected outcome at the phase's 8th update (0.5 s).
    std::size_t draws;
    int patternChunk; // -1: no pattern
    float row;
    std::vector<int> types; // the bonus kinds, in the row's order
};

// A single-player local race: the reduced kinds, Boost (0) for a draw of
// 0 and See Farther (3) for 1. Each 0.5 s the chunk 3 ahead of the leader
// is considered once, if it lies before the newest (49); the gate draw
// randInt(0, 3) lets one in three through (0); then q (two draws), the
// pattern (one draw), the row's length randInt(3, 5) and one kind per bonus.
const std::vector<Phase> PHASES = {
    {"leader on 0: chunk 3 passes the gate", 0, {3, U1_FOR_074, 0, 7, 0, 0, 1, 0}, 8, 3, 0.74f, {0, 3, 0}},
    {"leader on 1: chunk 4 stopped by the gate", 1, {4}, 1, -1, 0, {}},
    {"leader still on 1: chunk 4 is not considered again", 1, {}, 0, -1, 0, {}},
    {"leader jumps to 3: chunk 5 is never considered, 6 passes", 3, {0, U1_BEYOND_1, 0, 5, 1, 1, 0, 1, 1}, 9, 6, 1.0f,
     {3, 0, 3, 3}},
    {"leader on 45: chunk 48 stopped by the gate", 45, {1}, 1, -1, 0, {}},
    {"leader on 46: chunk 49 is the newest, not considered", 46, {}, 0, -1, 0, {}},
};

glm::vec3 rowPlace(const TrackChunk& chunk, float t, int i, int n)
{
    const TrackProjection frame = chunk.transformAt(t);
    const float spacing = 2.0f / static_cast<float>(n);
    const float across = -1.0f + spacing / 2.0f + static_cast<float>(i) * spacing;
    return frame.position + frame.orientation * glm::vec3(0.0f, 1.5f, across * frame.width / 2.0f);
}
}

TEST(BonusSpawning, ChunkByChunkWhenAndWhereForAScriptedRandomSource)
{
    auto* random = new ScriptedRandom();
    GameLogic logic(true, true, std::unique_ptr<ARandomNumberGenerator>(random));
    RecordingListener listener;
    logic.addListener(&listener);
    IPlayer* ship = logic.getPlayerManager()->addPlayer("Leader");
    logic.generateTrack(17);
    logic.start(0);
    random->arm();
    Track& track = *logic.getTrack();

    // 1/16 s is exact in binary: the timer reaches 0.5 at the 8th update.
    const float tick = 1.0f / 16.0f;
    for (const Phase& phase : PHASES)
    {
        ship->setMovement(restingOn(track, phase.leaderChunk, 0.5f));
        random->push(phase.script);
        const std::size_t before = random->scriptedDraws();
        listener.events.clear();
        for (int i = 1; i <= 8; ++i)
        {
            logic.update(tick);
            ASSERT_EQ(logic.getRanking().front().chunkId, static_cast<std::uint32_t>(phase.leaderChunk)) << phase.what;
            const std::size_t drawn = random->scriptedDraws() - before;
            EXPECT_EQ(drawn, i < 8 ? 0u : phase.draws) << phase.what << ", update " << i;
        }
        EXPECT_EQ(random->left(), 0u) << phase.what;
        EXPECT_EQ(random->unscriptedDraws(), 0u) << phase.what;

        const std::vector<std::string> created = listener.named("bonusCreated");
        ASSERT_EQ(created.size(), phase.types.size()) << phase.what;
        const std::vector<IBonus*>& bonuses = logic.getBonusManager()->getBonuses();
        const std::size_t n = phase.types.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const IBonus& bonus = *bonuses[bonuses.size() - n + i];
            EXPECT_EQ(bonus.getChunkId(), phase.patternChunk) << phase.what;
            EXPECT_EQ(bonus.getType(), phase.types[i]) << phase.what << ", bonus " << i;
            const glm::vec3 expected =
                rowPlace(*track.getChunk(phase.patternChunk), phase.row, static_cast<int>(i), static_cast<int>(n));
            EXPECT_LT(glm::length(bonus.getMovement().position - expected), 0.01f) << phase.what << ", bonus " << i;
        }
    }
    logic.removeListener(&listener);
}

// An update that takes the spawning timer past 0.5 s starts it again from 0,
// not from the time beyond 0.5. With updates of 0.375 s (exact in binary)
// the timer reads 0.375, 0.75 (check), 0.375, 0.75 (check), ...: a check at
// every second update. Carrying the excess over would check at updates 2,
// 3, 4, 6, 7, 8. The leader moves on one chunk per update, so every check
// considers a new chunk and draws exactly once (the gate, scripted to stop).
TEST(BonusSpawning, AnOverdueCheckDropsTheTimeBeyondItsPeriod)
{
    auto* random = new ScriptedRandom();
    GameLogic logic(true, true, std::unique_ptr<ARandomNumberGenerator>(random));
    IPlayer* ship = logic.getPlayerManager()->addPlayer("Leader");
    logic.generateTrack(17);
    logic.start(0);
    random->arm();
    random->push(std::vector<int>(8, 1));
    const Track& track = *logic.getTrack();

    std::vector<int> checkedAt;
    for (int update = 1; update <= 8; ++update)
    {
        ship->setMovement(restingOn(track, update, 0.5f));
        const std::size_t before = random->scriptedDraws();
        logic.update(0.375f);
        ASSERT_EQ(logic.getRanking().front().chunkId, static_cast<std::uint32_t>(update));
        if (random->scriptedDraws() > before)
            checkedAt.push_back(update);
    }
    EXPECT_EQ(checkedAt, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(random->unscriptedDraws(), 0u);
}

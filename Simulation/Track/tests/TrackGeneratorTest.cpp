#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "TrackHash.h"
#include "TrackTestSupport.h"

namespace
{
std::unique_ptr<Track> scriptedTrack(ScriptedRandom& random, size_t chunks, unsigned* attempts = nullptr)
{
    TrackGenerator generator(&random, TrackGenerationParameters(chunks, 8));
    std::unique_ptr<Track> track(generator.generate());
    if (attempts)
        *attempts = generator.getAttempts();
    return track;
}

std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}
}

TEST(TrackGenerator, LoadsTheFifteenSlices)
{
    const std::map<std::string, SliceMesh> slices = TrackGenerator::createSlicesMap();
    ASSERT_EQ(slices.size(), 15u);
    for (const char* style : {"Regular", "Wedge"})
        for (const char* size : {"Start", "End", "Small", "Medium", "Big", "Half", "Full"})
            EXPECT_EQ(slices.count(std::string("Border") + style + size), 1u) << style << size;
    for (const auto& entry : slices)
    {
        EXPECT_FALSE(entry.second.edges.empty()) << entry.first;
        EXPECT_FALSE(entry.second.capTriangles.empty()) << entry.first;
    }
    // The road surface spans the width at y = 0.
    const SliceMesh& road = slices.at("Track");
    bool left = false, right = false;
    for (const glm::vec2& p : road.positions)
    {
        left = left || p == glm::vec2(-1.0f, 0.0f);
        right = right || p == glm::vec2(1.0f, 0.0f);
        EXPECT_LE(p.y, 0.0f);
    }
    EXPECT_TRUE(left && right);
    EXPECT_TRUE(TrackGenerator::loadSlices());
}

TEST(TrackGenerator, UnknownSliceThrows)
{
    try
    {
        TrackGenerator::getSlice("BorderWedgeHuge");
        FAIL() << "must throw";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "TrackGenerator::getSlice: cannot find slice 'BorderWedgeHuge'");
    }
}

TEST(TrackGenerator, Parameters)
{
    const TrackGenerationParameters p(50, 8);
    EXPECT_EQ(p.chunkCount, 50u);
    EXPECT_EQ(p.width, 8);
    EXPECT_EQ(p.maxBendAngle, glm::half_pi<float>() * 0.8f);
    EXPECT_NEAR(p.maxBendAngle, 1.2566371f, 1e-6f);
    EXPECT_EQ(p.maxBendDirection, glm::pi<float>());
}

TEST(TrackGenerator, WidthTooSmallAfterTheStyleDraw)
{
    ScriptedRandom random({});
    TrackGenerator generator(&random, TrackGenerationParameters(50, 0));
    try
    {
        delete generator.generate();
        FAIL() << "must throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Width too small");
    }
    EXPECT_EQ(random.draws, 1u);
}

TEST(TrackGenerator, BorderPlanFollowsTheDraws)
{
    ScriptedRandom random({
        0,                   // style: Wedge
        2, 0, 80, 0,         // chunk 1: run of 3 more, mode, Small, left keeps the size
        0, 5, 0, 10, 1, 50,  // chunk 5: run 1, new mode, Big, left draws Medium
        1, 0, 35, 0,         // chunk 7: run 2, last mode kept (no draw), Half, left keeps it
    });                      // then zeros: chunk 10 Big on both sides, straight shapes
    const std::unique_ptr<Track> track = scriptedTrack(random, 12);
    EXPECT_EQ(random.draws, 15u + 4u + 12u * 4u);

    const char* expected[12][2] = {
        {"Start", "Start"}, {"Small", "Small"}, {"Small", "Small"}, {"Small", "Small"},
        {"Small", "Small"}, {"Medium", "Big"},  {"Medium", "Big"},  {"Half", "Half"},
        {"Half", "Half"},   {"Half", "Half"},   {"Big", "Big"},     {"End", "End"},
    };
    for (int k = 0; k < 12; ++k)
    {
        const TrackChunkGenerationInfo& info = track->getChunk(k)->getGenerationInfo();
        EXPECT_EQ(info.leftBorderSlice, std::string("BorderWedge") + expected[k][0]) << k;
        EXPECT_EQ(info.rightBorderSlice, std::string("BorderWedge") + expected[k][1]) << k;
        EXPECT_EQ(info.isTrackEnd, k == 0 || k == 11) << k;
    }
}

TEST(TrackGenerator, ShapeDraws)
{
    // Style, one run for chunk 1, then chunk 0's and chunk 1's four shape draws.
    ScriptedRandom random({0, 0, 0, 0, 0,
                           12000, 31416, 7000, 0x10000005,
                           -5000, 0, 0, 37,
                           0, 0, 0, 0x08000010});
    const std::unique_ptr<Track> track = scriptedTrack(random, 3);
    const TrackChunkGenerationInfo& first = track->getChunk(0)->getGenerationInfo();
    EXPECT_EQ(first.bendAngle, std::fmod(1.2f, glm::half_pi<float>() * 0.8f));
    EXPECT_EQ(first.bendDirection, std::fmod(3.1416f, glm::pi<float>() * 2.0f) - glm::pi<float>());
    EXPECT_EQ(first.bankAngle, std::fmod(0.7f, 1.0f) - 0.5f);
    EXPECT_EQ(first.startSection.width, 48.0f);
    EXPECT_EQ(first.endSection.width, 48.0f);   // 2^28 and above: a multiple of 32
    EXPECT_EQ(first.startSection.position + track->getChunk(0)->getOffset(), glm::vec3(-100.0f, 0.0f, 0.0f));
    EXPECT_EQ(first.bounds.centre, glm::vec3(0.0f));
    EXPECT_EQ(first.bounds.radius, 100.0f);

    const TrackChunkGenerationInfo& second = track->getChunk(1)->getGenerationInfo();
    EXPECT_EQ(second.bendAngle, std::fmod(-0.5f, glm::half_pi<float>() * 0.8f));
    EXPECT_EQ(second.bendDirection, -glm::pi<float>());
    EXPECT_EQ(second.endSection.width, 53.0f);
    EXPECT_EQ(second.startSection.width, 48.0f);
    EXPECT_EQ(track->getChunk(2)->getGenerationInfo().endSection.width, 64.0f);
}

TEST(TrackGenerator, RestartsAfterTheSixthOverlap)
{
    // Chunks that each turn 1.2 rad in one plane. Chunk 4's centre comes out
    // 199.999985 from chunk 3's, below the 200 of two touching spheres, so
    // it counts as an overlap: chunk 3 is drawn again, with the same values,
    // five times (two draws of four each), and the sixth overlap drops the
    // attempt. The source then gives zeros and the next attempt, style draw
    // included, makes the straight track.
    std::vector<int> script(9, 0);   // style and border plan of six chunks
    const int groups = 5 + 5 * 2;
    for (int g = 0; g < groups; ++g)
        script.insert(script.end(), {12000, 31416, 5000, 0});
    ScriptedRandom curled(script);
    unsigned attempts = 0;
    const std::unique_ptr<Track> track = scriptedTrack(curled, 6, &attempts);
    EXPECT_EQ(attempts, 2u);

    ScriptedRandom zeros({});
    const std::unique_ptr<Track> straight = scriptedTrack(zeros, 6);
    EXPECT_EQ(hashTrack(*track), hashTrack(*straight));
    EXPECT_EQ(curled.draws, script.size() + zeros.draws);
}

TEST(TrackGenerator, SameSeedSameTrack)
{
    for (int seed : {1, 77, -123456})
    {
        const std::unique_ptr<Track> a = raceTrack(seed);
        const std::unique_ptr<Track> b = raceTrack(seed);
        EXPECT_EQ(hashTrack(*a), hashTrack(*b)) << seed;
    }
    EXPECT_NE(hashTrack(*raceTrack(1)), hashTrack(*raceTrack(2)));
}

TEST(TrackGenerator, ChunksJoinAndNeverOverlap)
{
    for (int seed = 1; seed <= 20; ++seed)
    {
        const std::unique_ptr<Track> track = raceTrack(seed * 7919);
        ASSERT_EQ(track->size(), 50u);
        for (int k = 0; k < 50; ++k)
        {
            const TrackChunk& chunk = *track->getChunk(k);
            const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();
            const glm::vec3 start = info.startSection.position + chunk.getOffset();
            const glm::vec3 end = info.endSection.position + chunk.getOffset();
            EXPECT_NEAR(glm::length(start - info.bounds.centre), 100.0f, 1e-3f);
            EXPECT_NEAR(glm::length(end - info.bounds.centre), 100.0f, 1e-3f);
            if (k > 0)
            {
                const TrackChunk& previous = *track->getChunk(k - 1);
                EXPECT_EQ(info.startSection.orientation, previous.getGenerationInfo().endSection.orientation);
                EXPECT_EQ(info.startSection.width, previous.getGenerationInfo().endSection.width);
                const glm::vec3 previousEnd = previous.getGenerationInfo().endSection.position + previous.getOffset();
                EXPECT_NEAR(glm::length(start - previousEnd), 0.0f, 1e-3f);
            }
            for (int l = 0; l < k; ++l)
                ASSERT_GE(glm::length(track->getChunk(l)->getGenerationInfo().bounds.centre - info.bounds.centre),
                          200.0f)
                    << "seed " << seed * 7919 << " chunks " << l << " and " << k;
        }
    }
}

TEST(TrackGenerator, BorderRuns)
{
    for (int seed = 100; seed < 140; ++seed)
    {
        const std::unique_ptr<Track> track = raceTrack(seed);
        EXPECT_EQ(track->getChunk(0)->getGenerationInfo().leftBorderSlice, "BorderWedgeStart");
        EXPECT_EQ(track->getChunk(0)->getGenerationInfo().rightBorderSlice, "BorderWedgeStart");
        EXPECT_EQ(track->getChunk(49)->getGenerationInfo().leftBorderSlice, "BorderWedgeEnd");
        EXPECT_EQ(track->getChunk(49)->getGenerationInfo().rightBorderSlice, "BorderWedgeEnd");
        const std::set<std::string> sizes = {"BorderWedgeSmall", "BorderWedgeMedium", "BorderWedgeBig",
                                             "BorderWedgeHalf", "BorderWedgeFull"};
        // Every drawn pair repeats on at least the next chunk, so runs of
        // equal pairs are never single, except one cut short by the last chunk.
        int run = 0;
        for (int k = 1; k < 49; ++k)
        {
            const TrackChunkGenerationInfo& info = track->getChunk(k)->getGenerationInfo();
            EXPECT_EQ(sizes.count(info.leftBorderSlice), 1u) << info.leftBorderSlice;
            EXPECT_EQ(sizes.count(info.rightBorderSlice), 1u) << info.rightBorderSlice;
            const TrackChunkGenerationInfo& next = track->getChunk(k + 1)->getGenerationInfo();
            ++run;
            const bool ends = info.leftBorderSlice != next.leftBorderSlice
                              || info.rightBorderSlice != next.rightBorderSlice;
            if (ends)
            {
                if (k < 48)
                {
                    EXPECT_GE(run, 2) << "seed " << seed << " chunk " << k;
                }
                run = 0;
            }
        }
    }
}

// Pinned tracks: a change to any draw, any float operation or its order, or
// a slice file changes these. The same values must come out of every build
// type, the sanitizer build and clang.
TEST(TrackGenerator, GoldenHashes)
{
    const struct
    {
        int seed;
        const char* hash;
    } golden[] = {
        {0, "7ada091bc0152514"},            // all zeros: straight
        {1, "7a570149dac6a9b3"},            // one attempt
        {2, "c9e93439745aaae2"},            // eleven attempts
        {5, "bafb99ad25b710b0"},
        {42, "0ee41a9fb12a5917"},
        {12345, "c4daadff25aab620"},
        {-1, "93579953aa83f38c"},
        {2147483647, "f0a93b81108b69c5"},
        {-2147483647 - 1, "956d7107af979cbc"},
    };
    for (const auto& g : golden)
        EXPECT_EQ(hex(hashTrack(*raceTrack(g.seed))), g.hash) << "seed " << g.seed;
}

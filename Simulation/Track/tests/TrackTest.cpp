/*
 * Checks how a track keeps its chunks: newest first in the list, looked up by id, taken off at the
 * oldest end, and searched by distance. Further tests hold the start grid, the straight track of
 * seed 0 and the OBJ dump to exact values. Most tests take a finished 50-chunk track from
 * raceTrack, others add chunks by hand where simple distances matter. Chunks go in through
 * addChunk and come out through removeOldest, after which the test has to free them.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "TrackMath.h"
#include "TrackTestSupport.h"

TEST(Track, ChunksNewestFirst)
{
    std::unique_ptr<Track> track = raceTrack(1);
    ASSERT_EQ(track->size(), 50u);
    EXPECT_FALSE(track->isEmpty());
    EXPECT_EQ(track->chunks().front()->getId(), 49);
    EXPECT_EQ(track->chunks().back()->getId(), 0);
    EXPECT_EQ(track->getChunk(49), track->chunks().front());
    EXPECT_EQ(track->getChunkConst(0), track->chunks().back());
    EXPECT_EQ(track->getChunk(50), nullptr);
    EXPECT_EQ(track->getChunk(-1), nullptr);

    // removeOldest gives the chunk away, so the unique_ptr frees it once the track no longer holds
    // it.
    std::unique_ptr<TrackChunk> oldest(track->removeOldest());
    EXPECT_EQ(oldest->getId(), 0);
    std::unique_ptr<TrackChunk> next(track->removeOldest());
    EXPECT_EQ(next->getId(), 1);
    EXPECT_EQ(track->size(), 48u);
    // The lookup goes by id and not by place in the list: 48 chunks remain, yet id 0 stays gone
    // and the oldest is now id 2.
    EXPECT_EQ(track->getChunk(0), nullptr);
    EXPECT_EQ(track->chunks().back()->getId(), 2);
}

TEST(Track, EmptyTrack)
{
    Track track;
    EXPECT_TRUE(track.isEmpty());
    EXPECT_EQ(track.size(), 0u);
    EXPECT_EQ(track.findChunk(glm::vec3(0.0f)), nullptr);
    EXPECT_EQ(track.removeOldest(), nullptr);
    EXPECT_EQ(track.getChunk(0), nullptr);
    // Without a first chunk there is nothing to place a grid on: the call must return quietly and
    // leave no places, so even place 1 throws.
    track.computeStartPositions(8);
    EXPECT_THROW(track.startPosition(1), std::out_of_range);
    std::ostringstream out;
    track.dump(out);
    EXPECT_TRUE(out.str().empty());
}

TEST(Track, FindChunkPrefersTheNewerOnATie)
{
    Track track;
    track.addChunk(new TrackChunk(0, straightInfo(glm::vec3(0.0f))));
    track.addChunk(new TrackChunk(1, straightInfo(glm::vec3(200.0f, 0.0f, 0.0f))));
    track.addChunk(new TrackChunk(2, straightInfo(glm::vec3(400.0f, 0.0f, 0.0f))));
    // x = 100 is exactly 100 from the centres of chunks 0 and 1, and x = 300 is the same between 1
    // and 2. The higher id must win both.
    EXPECT_EQ(track.findChunk(glm::vec3(100.0f, 0.0f, 0.0f))->getId(), 1);
    EXPECT_EQ(track.findChunk(glm::vec3(300.0f, 0.0f, 0.0f))->getId(), 2);
    EXPECT_EQ(track.findChunk(glm::vec3(-50.0f, 30.0f, 0.0f))->getId(), 0);
    // The point lies 600 from chunk 2, far outside its radius of 100. The search still answers
    // with the nearest chunk instead of null.
    EXPECT_EQ(track.findChunk(glm::vec3(1000.0f, 0.0f, 0.0f))->getId(), 2);
}

TEST(Track, StartGrid)
{
    std::unique_ptr<Track> track = raceTrack(1);
    const TrackChunk& first = *track->getChunk(0);
    for (unsigned n = 1; n <= 8; ++n)
    {
        // Place 1 is furthest ahead at t = 7/8 and place 8 stands at the very start, t = 0, so the
        // whole grid fits on chunk 0.
        const float t = static_cast<float>(8 - n) / 8.0f;
        const TrackProjection p = first.transformAt(t);
        // Odd places on the left (-Z), even ones on the right.
        const float lateral = (n % 2 == 1 ? -1.0f : 1.0f) * p.width * 0.25f;
        const StartPosition& s = track->startPosition(n);
        // The offset is turned by the track's frame at t, so the height of 1.5 and the sideways
        // quarter width follow its slope and bank. Comparing exactly works only while the same
        // float operations run in the same order here and in the track.
        EXPECT_EQ(s.position, p.position + TrackMath::rotate(p.orientation, glm::vec3(0.0f, 1.5f, lateral))) << n;
        EXPECT_EQ(s.orientation, p.orientation) << n;
    }
    // Places count from 1, so 0 is as invalid as 9.
    EXPECT_THROW(track->startPosition(0), std::out_of_range);
    EXPECT_THROW(track->startPosition(9), std::out_of_range);

    // A new grid replaces the old one.
    track->computeStartPositions(8);
    EXPECT_EQ(track->getStartPositions().size(), 8u);
    track->computeStartPositions(3);
    ASSERT_EQ(track->getStartPositions().size(), 3u);
    EXPECT_THROW(track->startPosition(4), std::out_of_range);
    // The expected value fits a grid counted from the back in steps of an eighth, changing sides
    // each time: of 3 places, the last is at t = 0 on the right, and place 1, two steps ahead, is
    // at 2/8 = 0.25, on the right again.
    const TrackProjection p = first.transformAt(0.25f);
    EXPECT_EQ(track->startPosition(1).position,
              p.position + TrackMath::rotate(p.orientation, glm::vec3(0.0f, 1.5f, p.width * 0.25f)));
}

TEST(Track, SeedZeroIsStraight)
{
    // Seed 0 draws only zeros: no bend, the same bank on every chunk.
    std::unique_ptr<Track> track = raceTrack(0);
    ASSERT_EQ(track->size(), 50u);
    for (const TrackChunk* chunk : track->chunks())
    {
        const int k = chunk->getId();
        const TrackChunkGenerationInfo& info = chunk->getGenerationInfo();
        // Each chunk is 200 long and chunk 0 is centred on the origin, so chunk 49 is centred at x
        // = 9800.
        const float x = 200.0f * static_cast<float>(k);
        EXPECT_EQ(info.bounds.centre, glm::vec3(x, 0.0f, 0.0f)) << k;
        EXPECT_EQ(chunk->getOffset(), glm::vec3(x, 0.0f, 0.0f)) << k;
        EXPECT_EQ(info.endSection.width, 48.0f);
        const std::string border = k == 0 ? "BorderWedgeStart" : k == 49 ? "BorderWedgeEnd" : "BorderWedgeBig";
        EXPECT_EQ(info.leftBorderSlice, border) << k;
        EXPECT_EQ(info.rightBorderSlice, border) << k;
        EXPECT_EQ(info.isTrackEnd, k == 0 || k == 49);
        for (const glm::vec3& v : chunk->getGeometry().positions)
        {
            // Vertices are relative to the chunk's offset, so the same range of 100 either way
            // holds for chunk 49 as for chunk 0.
            ASSERT_GE(v.x, -100.01f);
            ASSERT_LE(v.x, 100.01f);
        }
    }
    const StartPosition& last = track->startPosition(8);
    // Place 8 is at t = 0, the start of chunk 0: x = -100, 1.5 up, and a quarter of the width 48
    // to the right, which is 12.
    EXPECT_NEAR(last.position.x, -100.0f, 1e-4f);
    EXPECT_NEAR(last.position.y, 1.5f, 1e-4f);
    EXPECT_NEAR(last.position.z, 12.0f, 1e-4f);
    // At t = 7/8 the place should be near -100 + 200 * 7/8 = 75.
    EXPECT_NEAR(track->startPosition(1).position.x, 75.0f, 2.0f);
}

TEST(Track, DumpWritesTheOldestChunkAsObj)
{
    std::unique_ptr<Track> track = raceTrack(2);
    std::ostringstream out;
    track->dump(out);
    const TrackChunkGeometry& g = track->getChunk(0)->getGeometry();

    std::istringstream in(out.str());
    std::string line;
    size_t v = 0, vt = 0, vn = 0, f = 0;
    std::string firstFace;
    while (std::getline(in, line))
    {
        // A line without a space gives the whole line as keyword, so an empty or unknown line ends
        // in the failure branch below.
        const std::string keyword = line.substr(0, line.find(' '));
        if (keyword == "v") ++v;
        else if (keyword == "vt") ++vt;
        else if (keyword == "vn") ++vn;
        else if (keyword == "f")
        {
            if (f++ == 0)
                firstFace = line;
        }
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(v, g.positions.size());
    EXPECT_EQ(vt, g.positions.size());
    EXPECT_EQ(vn, g.normals.size());
    EXPECT_EQ(f, g.triangles.size());
    // OBJ counts vertices from 1 while the triangles count from 0. Each corner repeats one index
    // for position, texture coordinate and normal.
    const glm::uvec3 t = g.triangles[0] + glm::uvec3(1);
    std::ostringstream expected;
    expected << "f " << t.x << "/" << t.x << "/" << t.x << " " << t.y << "/" << t.y << "/" << t.y << " " << t.z << "/"
             << t.z << "/" << t.z;
    EXPECT_EQ(firstFace, expected.str());
}

namespace
{
// The nearest chunk by the plain walk over the list, first one on ties.
TrackChunk* nearestByWalk(Track& track, const glm::vec3& point)
{
    TrackChunk* best = nullptr;
    float bestDistance = 0.0f;
    for (TrackChunk* chunk : track.chunks())
    {
        const float distance = glm::length(chunk->getGenerationInfo().bounds.centre - point);
        // The strict comparison keeps the first chunk found, and the list runs newest first, so
        // ties go to the newer one as in findChunk. An empty track gives null.
        if (!best || distance < bestDistance)
        {
            best = chunk;
            bestDistance = distance;
        }
    }
    return best;
}
}

// The list can change only through the track, so the centres findChunk
// keeps aside cannot fall behind it.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<Track&>().chunks())>>,
              "chunks() must not hand out a list that can be edited");
// Nor can a chunk's bounds move under them.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TrackChunk&>().getGenerationInfo())>>,
              "getGenerationInfo() must not hand out bounds that can be edited");

// findChunk keeps the chunk centres aside: whatever is done to the track, it
// must answer as the plain walk does, and never with a chunk that is gone.
TEST(Track, FindChunkFollowsEveryChange)
{
    std::unique_ptr<Track> track = raceTrack(3);
    // A fixed start value makes every run repeat the same changes.
    std::uint32_t state = 7;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 fit a float exactly, so the result is at least 0 and
        // always below 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    // A failed ASSERT leaves only this lambda, not the test. An empty track yields no points, so
    // that case is checked separately at the end.
    auto check = [&](const std::string& when) {
        std::vector<glm::vec3> points;
        for (const TrackChunk* chunk : track->chunks())
        {
            // Centres and points around them.
            const glm::vec3 c = chunk->getGenerationInfo().bounds.centre;
            points.push_back(c);
            points.push_back(c + glm::vec3(next() * 300.0f - 150.0f, next() * 40.0f - 20.0f, next() * 300.0f - 150.0f));
        }
        if (track->size() > 1)
        {
            // Halfway between the two newest: the newer one wins the tie.
            const TrackChunk* newest = track->chunks().front();
            const TrackChunk* older = *std::next(track->chunks().begin());
            points.push_back((newest->getGenerationInfo().bounds.centre + older->getGenerationInfo().bounds.centre) / 2.0f);
        }
        for (const glm::vec3& point : points)
        {
            TrackChunk* found = track->findChunk(point);
            // The addresses are compared without reading through the found pointer, so a chunk
            // already deleted shows up as a mismatch.
            ASSERT_EQ(found, nearestByWalk(*track, point)) << when;
            ASSERT_NE(std::find(track->chunks().begin(), track->chunks().end(), found), track->chunks().end()) << when;
        }
    };

    check("generated");
    // Chunks added and removed in a random order, down to an empty track
    // and up again, each new chunk at a random place.
    TrackChunkGenerationInfo info = track->chunks().front()->getGenerationInfo();
    // Ids from 100 up cannot collide with the generated 0 to 49.
    int id = 100;
    for (int step = 0; step < 200; ++step)
    {
        // The first 100 steps add with a chance of 0.3 and so shrink the track by about 0.4 chunks
        // a step; the later ones grow it at the same rate. An empty track always adds.
        const bool add = track->isEmpty() || next() < (step < 100 ? 0.3f : 0.7f);
        if (add)
        {
            // Only the centre moves, since it is all the nearest search by walking reads; the
            // sections keep their copied values.
            info.bounds.centre = glm::vec3(next() * 4000.0f - 2000.0f, next() * 200.0f, next() * 4000.0f - 2000.0f);
            track->addChunk(new TrackChunk(id++, info));
        }
        else
        {
            delete track->removeOldest();
        }
        check("step " + std::to_string(step) + (add ? " added" : " removed"));
    }

    while (!track->isEmpty())
        delete track->removeOldest();
    EXPECT_EQ(track->findChunk(glm::vec3(0.0f)), nullptr);
    EXPECT_EQ(track->removeOldest(), nullptr);
}

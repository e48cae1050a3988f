/*
 * Checks what a TrackChunk makes of its generation info: the move into local coordinates, the mesh
 * that build sweeps from the slice profiles, and the frames and projections along the spline.
 * Expected mesh sizes are computed from the slices themselves, so the tests do not depend on how
 * many points a profile has. A chunk is constructed first and gets its spline points and mesh from
 * build. Section and spline positions are relative to the chunk's offset, while transformAt and
 * project work in world coordinates.
 */
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "SliceMesh.h"
#include "TrackMath.h"
#include "TrackTestSupport.h"

namespace
{
// One copy of the profile for each of the N + 1 rings, plus a cap at both ends. With N = 2 that is
// three rings and two caps.
size_t vertexShare(const SliceMesh& slice, unsigned N)
{
    return (N + 1) * slice.positions.size() + 2 * slice.capPositions.size();
}

// Each profile edge makes a quad, or two triangles, between neighbouring rings, and there are N
// gaps between N + 1 rings. Cap vertices are not shared, so three of them make one triangle, and
// the cap occurs twice.
size_t triangleShare(const SliceMesh& slice, unsigned N)
{
    return 2 * slice.edges.size() * N + 2 * (slice.capPositions.size() / 3);
}

// Finds a profile point by exact comparison, so tests need not know the order of the points in the
// slice. If the point is absent the test is marked as failed, and index 0 lets it run on.
size_t indexOf(const SliceMesh& slice, const glm::vec2& point)
{
    for (size_t j = 0; j < slice.positions.size(); ++j)
        if (slice.positions[j] == point)
            return j;
    ADD_FAILURE() << "slice has no vertex at " << point.x << ", " << point.y;
    return 0;
}

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Sections are stored relative to the offset, so it has to be added back before comparing with
// world positions.
glm::vec3 worldStart(const TrackChunk& chunk)
{
    return chunk.getGenerationInfo().startSection.position + chunk.getOffset();
}

glm::vec3 worldEnd(const TrackChunk& chunk)
{
    return chunk.getGenerationInfo().endSection.position + chunk.getOffset();
}
}

TEST(TrackChunk, ConstructionMovesSectionsToTheOffset)
{
    TrackChunkGenerationInfo info = straightInfo(glm::vec3(400.0f, 10.0f, -20.0f));
    // Only the end is raised, from y = 10 to 16. The offset is the midpoint of both sections,
    // hence y = 13, with the sections 3 below and 3 above it.
    info.endSection.position += glm::vec3(0.0f, 6.0f, 0.0f);
    TrackChunk chunk(7, info);
    EXPECT_EQ(chunk.getId(), 7);
    EXPECT_EQ(chunk.getOffset(), glm::vec3(400.0f, 13.0f, -20.0f));
    EXPECT_EQ(chunk.getGenerationInfo().startSection.position, glm::vec3(-100.0f, -3.0f, 0.0f));
    EXPECT_EQ(chunk.getGenerationInfo().endSection.position, glm::vec3(100.0f, 3.0f, 0.0f));
    // The bounds stay in world coordinates: the centre is still the one set before construction.
    EXPECT_EQ(chunk.getGenerationInfo().bounds.centre, glm::vec3(400.0f, 10.0f, -20.0f));
    EXPECT_TRUE(chunk.getGeometry().positions.empty());
}

TEST(TrackChunk, VertexAndTriangleCounts)
{
    const SliceMesh& track = TrackGenerator::getSlice("Track");
    const SliceMesh& right = TrackGenerator::getSlice("BorderWedgeSmall");
    const SliceMesh& left = TrackGenerator::getSlice("BorderRegularFull");

    for (unsigned N : {2u, 5u, 30u})
    {
        TrackChunkGenerationInfo info = straightInfo();
        // No border names are set yet, so only the road profile is swept; the next chunk adds both
        // borders.
        TrackChunk bare(0, info);
        bare.build(N);
        EXPECT_EQ(bare.getGeometry().subdivisions, N);
        EXPECT_EQ(bare.getGeometry().positions.size(), vertexShare(track, N));
        EXPECT_EQ(bare.getGeometry().triangles.size(), triangleShare(track, N));

        info.rightBorderSlice = "BorderWedgeSmall";
        info.leftBorderSlice = "BorderRegularFull";
        TrackChunk both(1, info);
        both.build(N);
        const TrackChunkGeometry& g = both.getGeometry();
        EXPECT_EQ(g.positions.size(), vertexShare(track, N) + vertexShare(right, N) + vertexShare(left, N));
        EXPECT_EQ(g.normals.size(), g.positions.size());
        EXPECT_EQ(g.textureCoordinates.size(), g.positions.size());
        EXPECT_EQ(g.triangles.size(), triangleShare(track, N) + triangleShare(right, N) + triangleShare(left, N));
        // Border triangles index vertices that follow those of the parts before them. A missing or
        // doubled base offset could point past the end, which this catches.
        for (const glm::uvec3& t : g.triangles)
        {
            ASSERT_LT(t.x, g.positions.size());
            ASSERT_LT(t.y, g.positions.size());
            ASSERT_LT(t.z, g.positions.size());
        }
    }
}

TEST(TrackChunk, TooFewSubdivisionsThrow)
{
    TrackChunk chunk(0, straightInfo());
    try
    {
        chunk.build(1);
        FAIL() << "build(1) must throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "bad subdivision number");
    }
    // The check comes before any work: a refused build leaves neither a mesh nor spline points
    // behind.
    EXPECT_TRUE(chunk.getGeometry().positions.empty());
    EXPECT_TRUE(chunk.getGenerationInfo().spline.getControlPoints().empty());

    TrackChunk three(0, straightInfo());
    // Two is the smallest number accepted and gives three rings.
    three.build(2);
    EXPECT_EQ(three.getGeometry().positions.size(), vertexShare(TrackGenerator::getSlice("Track"), 2));
}

TEST(TrackChunk, UnknownBorderSliceThrows)
{
    TrackChunkGenerationInfo info = straightInfo();
    info.rightBorderSlice = "BorderWedgeHuge";
    // Construction stands outside EXPECT_THROW because the slice name is looked up only in build.
    TrackChunk chunk(0, info);
    EXPECT_THROW(chunk.build(30), std::invalid_argument);
}

TEST(TrackChunk, ProfilesLandOnTheEdges)
{
    // The chunk widens from 48 to 64, so an edge position taken from the wrong ring or a constant
    // width would show.
    TrackChunkGenerationInfo info = straightInfo(glm::vec3(0.0f), 48.0f, 64.0f);
    info.rightBorderSlice = "BorderWedgeSmall";
    info.leftBorderSlice = "BorderWedgeSmall";
    TrackChunk chunk(0, info);
    const unsigned N = 4;
    chunk.build(N);
    const TrackChunkGeometry& g = chunk.getGeometry();

    const SliceMesh& track = TrackGenerator::getSlice("Track");
    const SliceMesh& border = TrackGenerator::getSlice("BorderWedgeSmall");
    const size_t n = track.positions.size();
    // The mesh holds the road first, then the right border, then the left. Within each part the
    // rings come first and the two caps after them.
    const size_t rightBase = vertexShare(track, N);
    const size_t leftBase = rightBase + vertexShare(border, N);
    // The road profile spans -1 to 1 across and is scaled by half the width. The border profile
    // has its foot at 0, which must land on the edge of the road.
    const size_t plus = indexOf(track, glm::vec2(1.0f, 0.0f));
    const size_t minus = indexOf(track, glm::vec2(-1.0f, 0.0f));
    const size_t foot = indexOf(border, glm::vec2(0.0f, 0.0f));

    for (unsigned i = 0; i <= N; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(N);
        // At i = 1 of 4 the width is 48 + 16 / 4 = 52, so the edges lie at z = 26 and z = -26.
        const float half = chunk.widthAt(t) / 2.0f;
        EXPECT_NEAR(g.positions[i * n + plus].z, half, 1e-4f);
        EXPECT_NEAR(g.positions[i * n + minus].z, -half, 1e-4f);
        EXPECT_NEAR(g.positions[i * n + plus].y, 0.0f, 1e-4f);
        EXPECT_NEAR(g.positions[rightBase + i * border.positions.size() + foot].z, half, 1e-4f);
        EXPECT_NEAR(g.positions[leftBase + i * border.positions.size() + foot].z, -half, 1e-4f);
        // The texture runs down the chunk: v = 1 - t on every ring.
        EXPECT_EQ(g.textureCoordinates[i * n + plus].y, 1.0f - t);
    }
    EXPECT_NEAR(g.positions[plus].x, -100.0f, 1e-4f);
    EXPECT_NEAR(g.positions[N * n + plus].x, 100.0f, 1e-4f);
    EXPECT_NEAR(g.positions[N * n + plus].z, 32.0f, 1e-4f);

    // Caps: the start cap faces backwards, the end cap forwards.
    const size_t c = track.capPositions.size();
    // Without this check a slice with no cap would skip the loop and pass.
    ASSERT_GT(c, 0u);
    for (size_t j = 0; j < c; ++j)
    {
        // The start cap follows the (N + 1) * n ring vertices, and the end cap follows c vertices
        // later.
        expectNear(g.normals[(N + 1) * n + j], glm::vec3(-1.0f, 0.0f, 0.0f), 1e-6f, "start cap");
        expectNear(g.normals[(N + 1) * n + c + j], glm::vec3(1.0f, 0.0f, 0.0f), 1e-6f, "end cap");
    }
}

TEST(TrackChunk, TextureAtlasCells)
{
    // The atlas is four cells wide and u = 0.5 falls in the middle of one, so cell k gives (k +
    // 0.5) / 4: 0.125, 0.375, 0.625 or 0.875.
    EXPECT_EQ(TrackChunk::textureU(0.5f, 0.0f, false, false), 0.125f);
    EXPECT_EQ(TrackChunk::textureU(0.5f, 0.0f, false, true), 0.125f);
    // The value -0.5 itself still belongs to the first cell; -0.6 is past the limit and gets the
    // second.
    EXPECT_EQ(TrackChunk::textureU(0.5f, -0.5f, false, false), 0.125f);
    EXPECT_EQ(TrackChunk::textureU(0.5f, -0.6f, true, true), 0.375f);
    EXPECT_EQ(TrackChunk::textureU(0.5f, NAN, false, false), 0.375f);
    // At 2.0 the last flag decides between the third and fourth cell, while at 0.0 it made no
    // difference.
    EXPECT_EQ(TrackChunk::textureU(0.5f, 2.0f, true, false), 0.625f);
    EXPECT_EQ(TrackChunk::textureU(0.5f, 2.0f, true, true), 0.875f);
}

TEST(TrackChunk, InterpolatedSections)
{
    const std::unique_ptr<Track> track = raceTrack(1);
    const TrackChunk& chunk = *track->getChunk(3);
    const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();
    EXPECT_EQ(chunk.widthAt(0.0f), info.startSection.width);
    EXPECT_EQ(chunk.widthAt(1.0f), info.endSection.width);

    TrackChunkGenerationInfo widening = straightInfo(glm::vec3(0.0f), 48.0f, 64.0f);
    // A quarter of the way from 48 to 64 is 48 + 0.25 * 16 = 52.
    EXPECT_EQ(TrackChunk(0, widening).widthAt(0.25f), 52.0f);

    const glm::quat a = chunk.orientationAt(0.0f);
    const glm::quat b = chunk.orientationAt(1.0f);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(a[k], info.startSection.orientation[k], 1e-6f);
        // Signs are ignored at the end because q and -q are the same rotation, and taking the
        // shorter arc may negate the end quaternion.
        EXPECT_NEAR(std::fabs(b[k]), std::fabs(info.endSection.orientation[k]), 1e-6f);
    }

    // The shorter arc: an end quaternion of the opposite sign is the same rotation.
    TrackChunkGenerationInfo flipped = info;
    const glm::quat q = info.endSection.orientation;
    // The glm constructor takes w first. All four parts are negated, which keeps the rotation but
    // makes the direct path the longer one.
    flipped.endSection.orientation = glm::quat(-q.w, -q.x, -q.y, -q.z);
    TrackChunk other(3, flipped);
    for (float t : {0.1f, 0.5f, 0.9f})
        EXPECT_EQ(other.orientationAt(t), chunk.orientationAt(t)) << t;
}

TEST(TrackChunk, FramesAlongTheChunk)
{
    const std::unique_ptr<Track> track = raceTrack(1);
    const TrackChunk& chunk = *track->getChunk(4);
    const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();

    const TrackProjection start = chunk.transformAt(0.0f);
    expectNear(start.position, worldStart(chunk), 1e-3f, "start position");
    expectNear(TrackMath::rotate(start.orientation, glm::vec3(1.0f, 0.0f, 0.0f)),
               TrackMath::rotate(info.startSection.orientation, glm::vec3(1.0f, 0.0f, 0.0f)), 1e-5f, "start direction");
    EXPECT_EQ(start.width, info.startSection.width);
    EXPECT_EQ(start.t, 0.0f);
    EXPECT_EQ(start.local, glm::vec3(0.0f));

    const TrackProjection middle = chunk.transformAt(0.5f);
    const Spline& spline = info.spline;
    // The central difference around 0.5 stands in for the tangent. Both samples are local, but the
    // offset cancels in the subtraction.
    const glm::vec3 tangent = glm::normalize(spline.evaluate(0.52f) - spline.evaluate(0.48f));
    // The frame is converted as it stands (across is not made orthogonal to
    // the tangent), so its x axis only nearly follows the central difference.
    EXPECT_GT(glm::dot(TrackMath::rotate(middle.orientation, glm::vec3(1.0f, 0.0f, 0.0f)), tangent), 0.99f);
    EXPECT_NE(chunk.transformAt(0.5f).orientation, chunk.transformAt(0.6f).orientation);
    // The spline is local to the chunk, so the offset leads from its value to the world position.
    expectNear(middle.position, spline.evaluate(0.5f) + chunk.getOffset(), 1e-4f, "middle position");

    const TrackProjection end = chunk.transformAt(1.0f);
    expectNear(end.position, worldEnd(chunk), 1e-3f, "end position");
}

TEST(TrackChunk, ProjectionAlongTheChord)
{
    const std::unique_ptr<Track> track = raceTrack(1);
    const TrackChunk& chunk = *track->getChunk(2);
    const glm::vec3 a = worldStart(chunk);
    const glm::vec3 b = worldEnd(chunk);
    const glm::vec3 dir = glm::normalize(b - a);

    EXPECT_NEAR(chunk.project(a).t, 0.0f, 1e-5f);
    EXPECT_NEAR(chunk.project(b).t, 1.0f, 1e-5f);
    const float behind = chunk.project(a - dir * 10.0f).t;
    EXPECT_GT(behind, 0.0f);
    // The distance along the chord is taken without its sign: a point 10 behind the start gets the
    // same positive t as one 10 ahead of it.
    EXPECT_NEAR(behind, 10.0f / glm::length(b - a), 1e-4f);
    // Past the end the frame stays at the end of the spline.
    const TrackProjection beyond = chunk.project(b + dir * 30.0f);
    EXPECT_EQ(beyond.t, 1.0f);
    EXPECT_FALSE(std::isnan(beyond.position.x));
    // As t stops at 1, the rest of the 30 units shows up in local x. It can be less than 30,
    // because the end frame need not point along the chord.
    EXPECT_GT(beyond.local.x, 25.0f);

    // The local coordinates lead back to the point.
    const glm::vec3 point = chunk.transformAt(0.4f).position + glm::vec3(1.0f, 4.0f, -3.0f);
    const TrackProjection p = chunk.project(point);
    // The local coordinates are measured in the returned frame, so rotating them back and adding
    // the frame's position must give the point, whichever t was chosen.
    expectNear(p.position + TrackMath::rotate(p.orientation, p.local), point, 1e-3f, "round trip");

    // On a straight chunk: y up, z across.
    TrackChunk straight(0, straightInfo());
    // The frame is taken from the spline, which has no control points until build has run.
    straight.build(30);
    const TrackProjection s = straight.project(glm::vec3(10.0f, 2.0f, 5.0f));
    // The chunk runs from x = -100 to 100, so x = 10 gives t = 110 / 200 = 0.55.
    EXPECT_NEAR(s.t, 0.55f, 1e-6f);
    EXPECT_NEAR(s.local.y, 2.0f, 1e-4f);
    EXPECT_NEAR(s.local.z, 5.0f, 1e-4f);
}

TEST(TrackChunk, FacesMatchTheirNormals)
{
    // Winding and normals agree on every chunk of a winding track, both
    // borders included: a wrong winding would show the faces from inside.
    const std::unique_ptr<Track> track = raceTrack(3);
    for (const TrackChunk* chunk : track->chunks())
    {
        const TrackChunkGeometry& g = chunk->getGeometry();
        size_t wrong = 0;
        for (const glm::uvec3& t : g.triangles)
        {
            // The cross product of two edges points to the side from which the corners run
            // counterclockwise. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1). It must agree with
            // the sum of the three vertex normals; a triangle without area gives 0 and counts as
            // wrong too.
            const glm::vec3 face = glm::cross(g.positions[t.y] - g.positions[t.x], g.positions[t.z] - g.positions[t.x]);
            if (glm::dot(face, g.normals[t.x] + g.normals[t.y] + g.normals[t.z]) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << "chunk " << chunk->getId();
        for (const glm::vec3& n : g.normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
    }
}

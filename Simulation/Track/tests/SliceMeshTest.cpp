/*
 * Checks how SliceMesh turns the text of a 2D profile into edges for the outline and triangles for
 * the cap. Each test feeds a small text through a string stream and compares the resulting arrays,
 * with indices that count from 1 in the text and from 0 in the mesh. The accepted forms come
 * first, then cap texture coordinates, rejected input and the reuse of one mesh for several loads.
 */
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SliceMesh.h"

namespace
{
SliceMesh loaded(const std::string& text)
{
    // ASSERT_TRUE needs a function that returns void, so a failed load is only recorded here and
    // the mesh is returned all the same.
    std::istringstream in(text);
    SliceMesh mesh;
    EXPECT_TRUE(mesh.load(in)) << text;
    return mesh;
}

// Two points and one edge. Tests that append a cap to it number their own points from 3, because v
// lines are counted through the whole text.
const char* const SEGMENT = "v -1 0\nv 1 0\nvt 0\nvt 1\nvn 0 1\nf 1/1/1 2/2/1\n";
}

TEST(SliceMesh, LoadsOneSegment)
{
    const SliceMesh mesh = loaded(SEGMENT);
    // Stops the test on a wrong size, before the lines below index into the array.
    ASSERT_EQ(mesh.positions.size(), 2u);
    EXPECT_EQ(mesh.positions[0], glm::vec2(-1.0f, 0.0f));
    EXPECT_EQ(mesh.positions[1], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.0f, 1.0f}));
    ASSERT_EQ(mesh.normals.size(), 2u);
    EXPECT_EQ(mesh.normals[0], glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(mesh.normals[1], glm::vec2(0.0f, 1.0f));
    ASSERT_EQ(mesh.edges.size(), 1u);
    EXPECT_EQ(mesh.edges[0], glm::uvec2(0, 1));
    EXPECT_TRUE(mesh.capPositions.empty());
    EXPECT_TRUE(mesh.capTextureCoordinates.empty());
    EXPECT_TRUE(mesh.capNormals.empty());
    EXPECT_TRUE(mesh.capTriangles.empty());
}

TEST(SliceMesh, MissingReferencePartsStandForTheFirstElement)
{
    // The first and second vt and vn differ, so the values below show which one a reference
    // picked.
    const char* points = "v 0 0\nv 1 0\nv 2 0\nvt 0.5\nvt 0.75\nvn 0 1\nvn 1 0\n";

    // No slashes: texture and normal 1.
    SliceMesh mesh = loaded(std::string(points) + "f 2 3\n");
    ASSERT_EQ(mesh.positions.size(), 2u);
    EXPECT_EQ(mesh.positions[0], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.positions[1], glm::vec2(2.0f, 0.0f));
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(mesh.normals[0], glm::vec2(0.0f, 1.0f));

    // Empty middle part: texture 1, normal as written.
    mesh = loaded(std::string(points) + "f 1//2 2//2\n");
    // The normals are vn 2, which shows that the empty middle part does not shift the third number
    // into its place.
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(mesh.normals[0], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.normals[1], glm::vec2(1.0f, 0.0f));

    // One reference only: the second vertex is 1/1/1.
    mesh = loaded(std::string(points) + "f 3/2/2\n");
    // Reads v 3 and vt 2 for the first vertex, then v 1 and vt 1 for the one filled in.
    EXPECT_EQ(mesh.positions[0], glm::vec2(2.0f, 0.0f));
    EXPECT_EQ(mesh.positions[1], glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.75f, 0.5f}));

    // Trailing characters after a number are ignored.
    mesh = loaded(std::string(points) + "f 2x/2y/1 3/1/1\n");
    EXPECT_EQ(mesh.positions[0], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.textureCoordinates[0], 0.75f);
}

TEST(SliceMesh, CommentsUnknownLinesAndExtraNumbersAreIgnored)
{
    // The third number on a v line, the second on a vt line and the unknown word foo are all
    // skipped. The third face reference, 3/3/3, points past the two points given, yet the load
    // succeeds because only the first two references count.
    const SliceMesh mesh = loaded("# profile\n\n   \nv -1 0 7\nv 1 0\nvt 0 9\nvt 1\nvn 0 1\nfoo 1 2\n"
                                  "f 1/1/1 2/2/1 3/3/3\n");
    ASSERT_EQ(mesh.edges.size(), 1u);
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.0f, 1.0f}));
}

TEST(SliceMesh, SegmentsJoinConsecutiveFaceVertices)
{
    // The closed triangle has three points but gives six positions: each edge gets its own two
    // vertices, even where edges meet. Edge 1 is therefore (2, 3), not (1, 2).
    const SliceMesh mesh = loaded("v 0 0\nv 1 0\nv 1 1\nvt 0\nvn 0 1\nf 1 2\nf 2 3\nf 3 1\n");
    ASSERT_EQ(mesh.positions.size(), 6u);
    ASSERT_EQ(mesh.edges.size(), 3u);
    for (unsigned e = 0; e < 3; ++e)
        EXPECT_EQ(mesh.edges[e], glm::uvec2(2 * e, 2 * e + 1));
}

TEST(SliceMesh, CapIsSquaredAndNormalised)
{
    const SliceMesh mesh = loaded(std::string(SEGMENT) + "v -2 -1\nv 2 -1\nv 0 1\nft 3 4 5\n");
    ASSERT_EQ(mesh.capPositions.size(), 3u);
    // A 2D point (x, y) becomes (0, y, x), so (-2, -1) turns into (0, -1, -2) and the cap lies in
    // the plane x = 0.
    EXPECT_EQ(mesh.capPositions[0], glm::vec3(0.0f, -1.0f, -2.0f));
    EXPECT_EQ(mesh.capPositions[2], glm::vec3(0.0f, 1.0f, 0.0f));
    for (const glm::vec3& n : mesh.capNormals)
        EXPECT_EQ(n, glm::vec3(-1.0f, 0.0f, 0.0f));
    ASSERT_EQ(mesh.capTriangles.size(), 1u);
    EXPECT_EQ(mesh.capTriangles[0], glm::uvec3(0, 1, 2));
    // The box is 4 wide and 2 high, and the larger side divides both axes. The top point (0, 1)
    // gets u = (0 + 2) / 4 = 0.5. Its height share is (1 + 1) / 4 = 0.5, of which v takes a tenth,
    // 0.05.
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[0].x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[0].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[1].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[1].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[2].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[2].y, 0.05f);
}

TEST(SliceMesh, CapBelowZeroUsesItsTrueTop)
{
    // Tall box: the width becomes the height.
    const SliceMesh mesh = loaded(std::string(SEGMENT) + "v -1 -5\nv 1 -5\nv 0 -1\nft 3 4 5\nft 5 4 3\n");
    ASSERT_EQ(mesh.capTriangles.size(), 2u);
    // The second ft line names the same points in reverse, yet gets new vertices 3 to 5: cap
    // vertices are not shared between triangles.
    EXPECT_EQ(mesh.capTriangles[1], glm::uvec3(3, 4, 5));
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[0].x, 0.0f);
    // The box is 2 wide and 4 high, so u is divided by 4 and the right corner reaches only 2 / 4 =
    // 0.5. The top at y = -1 gives v = 4 / 4 / 10 = 0.1; a top taken as 0 would give another
    // value.
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[1].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[2].x, 0.25f);
    EXPECT_FLOAT_EQ(mesh.capTextureCoordinates[2].y, 0.1f);
}

TEST(SliceMesh, FlatCapGivesNoNaN)
{
    // The three caps have no height, no width and neither of the two. In the last one even the
    // larger side is 0, so a plain division would be 0 / 0.
    for (const char* cap : {"v 0 0\nv 1 0\nv 2 0\nft 3 4 5\n", "v 0 0\nv 0 1\nv 0 2\nft 3 4 5\n",
                            "v 3 3\nft 3 3 3\n"})
    {
        const SliceMesh mesh = loaded(std::string(SEGMENT) + cap);
        ASSERT_EQ(mesh.capTextureCoordinates.size(), 3u);
        for (const glm::vec2& uv : mesh.capTextureCoordinates)
        {
            EXPECT_FALSE(std::isnan(uv.x)) << cap;
            EXPECT_FALSE(std::isnan(uv.y)) << cap;
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
        }
    }
}

TEST(SliceMesh, RejectsBadFiles)
{
    // Two points, one vt and one vn, so index 2 is already out of range for textures and normals
    // while points allow it. The index 4294967297 is 2^32 + 1 and would pass as 1 if it were cut
    // to 32 bits.
    const std::string p = "v 0 0\nv 1 0\nvt 0\nvn 0 1\n";
    const struct
    {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"comments only", "# nothing\n"},
        {"no f line", "v 0 0\nv 1 0\nvt 0\nvn 0 1\nft 1 2 1\n"},
        {"no v line", "vt 0\nvn 0 1\nf 1 1\n"},
        {"point index 0", p + "f 0/1/1 1/1/1\n"},
        {"point past the end", p + "f 1 3\n"},
        {"texture past the end", p + "f 1/2/1 2/1/1\n"},
        {"normal past the end", p + "f 1/1/2 2\n"},
        {"texture index 0", p + "f 1/0/1 2\n"},
        {"no vt line", "v 0 0\nv 1 0\nvn 0 1\nf 1 2\n"},
        {"no vn line", "v 0 0\nv 1 0\nvt 0\nf 1 2\n"},
        {"reference without a number", p + "f a/1/1 2\n"},
        {"negative reference", p + "f -1/1/1 2\n"},
        {"reference past 32 bits", p + "f 4294967297/1/1 2\n"},
        {"empty f line", p + "f\n"},
        {"cap index 0", p + "f 1 2\nft 0 1 2\n"},
        {"cap index past the end", p + "f 1 2\nft 1 2 3\n"},
        {"short cap line", p + "f 1 2\nft 1 2\n"},
        {"cap index not a number", p + "f 1 2\nft 1 x 2\n"},
        {"v without numbers", "v\nv 1 0\nvt 0\nvn 0 1\nf 1 2\n"},
        {"v with one number", "v 0\nv 1 0\nvt 0\nvn 0 1\nf 1 2\n"},
        {"v not a number", "v zero 0\nv 1 0\nvt 0\nvn 0 1\nf 1 2\n"},
        {"vt not a number", "v 0 0\nv 1 0\nvt u\nvn 0 1\nf 1 2\n"},
        {"vn with one number", "v 0 0\nv 1 0\nvt 0\nvn 0\nf 1 2\n"},
        {"number too large for a float", "v 1e99 0\nv 1 0\nvt 0\nvn 0 1\nf 1 2\n"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.text);
        SliceMesh mesh;
        EXPECT_FALSE(mesh.load(in)) << c.why;
        // A load that fails part way must not leave the elements read so far in the mesh.
        EXPECT_TRUE(mesh.positions.empty()) << c.why;
        EXPECT_TRUE(mesh.edges.empty()) << c.why;
        EXPECT_TRUE(mesh.capPositions.empty()) << c.why;
    }
}

TEST(SliceMesh, ReloadReplacesTheMesh)
{
    SliceMesh mesh;
    std::istringstream first(std::string(SEGMENT) + "v -2 -1\nv 2 -1\nv 0 1\nft 3 4 5\n");
    ASSERT_TRUE(mesh.load(first));
    std::istringstream second(std::string(SEGMENT) + "v -2 -1\nv 2 -1\nv 0 1\nft 3 4 5\n");
    ASSERT_TRUE(mesh.load(second));
    // A load that appended would show 4 positions and 6 cap positions here.
    EXPECT_EQ(mesh.positions.size(), 2u);
    EXPECT_EQ(mesh.capPositions.size(), 3u);
    EXPECT_EQ(mesh.capTriangles.size(), 1u);

    // A point without an f line fails to load, and the mesh from the earlier load is dropped, not
    // kept.
    std::istringstream bad("v 0 0\n");
    EXPECT_FALSE(mesh.load(bad));
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.capTriangles.empty());

    std::istringstream again(SEGMENT);
    ASSERT_TRUE(mesh.load(again));
    mesh.clear();
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.textureCoordinates.empty());
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_TRUE(mesh.edges.empty());
}

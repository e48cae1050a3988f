#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Scene/PerlinNoise.h"
#include "ScriptedRandom.h"
#include "WELL512Random.h"

namespace
{
struct Case
{
    const char* table;
    float x, y, z;
    float expected;
};

// Worked by hand. Table "zero": every entry 0, so every corner uses
// gradient 0 (x + y) and noise = 0.5 + (x + y - fade(x) - fade(y)) / 2 on the
// fractional parts. Table "identity": p[i] = i, so the corner hashes of cell
// (X, Y, Z) follow from A = X + Y, AA = A + Z and so on; at (0.5, 0.5, 0.5) in
// cell (0, 0, 0) the gradients 0, 1, 1, 2 | 1, 2, 2, 3 give
// 1, 1, -1, 0 | 0, -1, 1, 1, mean 0.25. In cell (1, 2, 0) the hashes are
// 3, 4, 4, 5 | 4, 5, 5, 6; at x = 0.25 (fade 53/512) the result is
// 53/1024 - 1/4, so noise = 821/2048.
const Case handCases[] = {
    {"zero", 0.5f, 0.5f, 0.5f, 0.5f},
    {"zero", 0.25f, 0.5f, 0.0f, 0.5732421875f},   // 0.5 + (0.25 - 53/512) / 2
    {"zero", 3.25f, 7.5f, 9.0f, 0.5732421875f},   // same fractions, other cell
    {"identity", 0.5f, 0.5f, 0.5f, 0.625f},
    {"identity", 1.25f, 2.5f, 0.5f, 0.40087890625f},
};

// WELL512 only has a state once seed() ran.
struct SeededRandom : WELL512Random
{
    explicit SeededRandom(int value) { seed(value); }
};

Perlin makeTable(const std::string& name)
{
    if (name == "zero")
    {
        ScriptedRandom zeros({});
        return Perlin(zeros);
    }
    CountingRandom counting;
    return Perlin(counting);
}
}  // namespace

TEST(PerlinNoise, BuildingBlocksFollowTheirFormulas)
{
    EXPECT_EQ(Perlin::fade(0.0f), 0.0f);
    EXPECT_EQ(Perlin::fade(0.5f), 0.5f);
    EXPECT_EQ(Perlin::fade(1.0f), 1.0f);
    EXPECT_EQ(Perlin::fade(0.25f), 0.103515625f);  // 1/64 * (0.25 * -13.5 + 10)
    EXPECT_EQ(Perlin::lerp(0.25f, 2.0f, 6.0f), 3.0f);
    // Low four bits pick the gradient: 0 x+y, 1 -x+y, 2 x-y, 3 -x-y, 4 x+z,
    // 7 -x-z, 8 y+z, 11 -y-z, 12 y+x, 13 -y+z, 14 y-x, 15 -y-z; 16 wraps to 0.
    const struct
    {
        int hash;
        float expected;
    } grads[] = {{0, 3.0f}, {1, 1.0f}, {2, -1.0f}, {3, -3.0f}, {4, 4.0f}, {7, -4.0f}, {8, 5.0f},
                 {11, -5.0f}, {12, 3.0f}, {13, 1.0f}, {14, 1.0f}, {15, -5.0f}, {16, 3.0f}};
    for (const auto& g : grads)
        EXPECT_EQ(Perlin::grad(g.hash, 1.0f, 2.0f, 3.0f), g.expected) << "hash " << g.hash;
}

TEST(PerlinNoise, MatchesValuesWorkedByHand)
{
    for (const Case& c : handCases)
        EXPECT_EQ(makeTable(c.table).noise(c.x, c.y, c.z), c.expected)
            << c.table << " (" << c.x << ", " << c.y << ", " << c.z << ")";
}

TEST(PerlinNoise, WarpShiftsThePointByTheInnerNoise)
{
    Perlin zero = makeTable("zero");
    EXPECT_EQ(zero.warpedNoise(1.0f, 0.5f, 2.0f, 0, 2.0f), zero.noise(0.5f, 0.25f, 1.0f));
    // Depth 1: the inner noise at scale 1 is 0.5 at the centre, so the outer
    // one samples (0.75, 0.75, 0.75): 0.5 + (1.5 - 2 fade(0.75)) / 2, fade(0.75) = 459/512.
    EXPECT_EQ(zero.warpedNoise(0.5f, 0.5f, 0.5f, 1, 2.0f), 0.353515625f);
}

TEST(PerlinNoise, LatticePointsGiveOneHalf)
{
    SeededRandom random(99);
    Perlin table(random);
    const float points[][3] = {{0, 0, 0}, {3, 7, 11}, {17, 0, 254}, {254, 254, 254}};
    for (const auto& p : points)
        EXPECT_EQ(table.noise(p[0], p[1], p[2]), 0.5f) << p[0] << " " << p[1] << " " << p[2];
}

TEST(PerlinNoise, LargestEntryAtTheLastLatticeRowStaysInTheTable)
{
    // p[0] = 256 at Y = 254 reads p[511], the last entry; all hashes end up 0
    // or 256, gradient x + y, which is 0 at the cell's centre.
    ScriptedRandom random({256});
    Perlin table(random);
    EXPECT_EQ(table.noise(0.5f, 254.5f, 0.5f), 0.5f);
}

TEST(PerlinNoise, PointsJustBelowZeroUseTheLastLatticeRow)
{
    // A warped sample lands below 0 where the inner noise overshoots below
    // 0; it masks to lattice coordinate 255, which with an entry of 256
    // reads entry 512, the first entry once more. Worked with exact
    // fractions: "z" p[0] = 5, p[5] = 256 and the far corners' hashes
    // 5, 0, 5, 5 give 1653483/4194304; "y" p[0] = 7, p[3] = 256 and the
    // hashes 7, 7, 0, 0 | 0, 0, 0, 0 give 216391/524288, at -0.75 as at 255.25.
    const struct
    {
        std::vector<int> draws;
        float x, y, z;
        float expected;
    } cases[] = {
        {{5, 0, 0, 0, 0, 256}, 0.25f, 0.25f, -0.5f, 0.394221067428588867f},
        {{7, 0, 0, 256}, 3.25f, -0.75f, 0.5f, 0.412733078002929688f},
        {{7, 0, 0, 256}, 3.25f, 255.25f, 0.5f, 0.412733078002929688f},
    };
    for (const auto& k : cases)
    {
        ScriptedRandom random(k.draws);
        EXPECT_EQ(Perlin(random).noise(k.x, k.y, k.z), k.expected) << k.x << " " << k.y << " " << k.z;
    }
}

TEST(PerlinNoise, SameSeedSameNoiseOtherSeedOtherNoise)
{
    SeededRandom a(5), b(5), c(6);
    Perlin ta(a), tb(b), tc(c);
    int differ = 0;
    for (int i = 0; i < 64; ++i)
    {
        const float x = 0.37f * i, y = 0.21f * i, z = 0.13f * i;
        EXPECT_EQ(ta.noise(x, y, z), tb.noise(x, y, z));
        EXPECT_EQ(ta.warpedNoise(x / 17, y / 17, z / 17, 5, 2.0f), tb.warpedNoise(x / 17, y / 17, z / 17, 5, 2.0f));
        differ += ta.noise(x, y, z) != tc.noise(x, y, z);
    }
    EXPECT_GT(differ, 48);
}

TEST(PerlinNoise, StaysWithinZeroToOneOverAGrid)
{
    SeededRandom random(2024);
    Perlin table(random);
    float low = 1.0f, high = 0.0f, warpedLow = 1.0f, warpedHigh = 0.0f;
    for (int i = 0; i < 48; ++i)
        for (int j = 0; j < 48; ++j)
            for (int k = 0; k < 48; ++k)
            {
                // The sky's range, 0 to 17, off the lattice.
                const float x = i * 0.3571f, y = j * 0.3533f, z = k * 0.3517f;
                const float n = table.noise(x, y, z);
                low = std::min(low, n);
                high = std::max(high, n);
                const float w = table.warpedNoise(x / 17, y / 17, z / 17, 5, 2.0f);
                warpedLow = std::min(warpedLow, w);
                warpedHigh = std::max(warpedHigh, w);
            }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GE(warpedLow, 0.0f);
    EXPECT_LE(warpedHigh, 1.0f);
    // It is noise, not a constant: the grid reaches far towards both ends.
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
}

/*
 * Checks the sample weights and offsets of a 15-tap blur and bloom filter against a separately
 * computed Gaussian. Each tap takes four consecutive floats, so tap t starts at index t * 4 in all
 * three arrays. Tap 0 is the centre, taps 1 to 7 lie on one side and taps 8 to 14 mirror them.
 * Single taps are compared through expectTap(), and weightSum() catches an error in the taps that
 * no test names one by one.
 */
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "Scene/FilterTaps.h"

namespace
{
// exp(-i^2 / 18) / (3 sqrt(2 pi)) to seven digits, from a short independent script.
const float g[8] = {0.1329808f, 0.1257944f, 0.1064827f, 0.0806569f, 0.0546700f, 0.0331590f, 0.0179970f, 0.0087406f};

// Reads the first channel only; expectTap() checks that the three colour channels agree.
float weightSum(const FilterTaps& taps)
{
    float sum = 0.0f;
    for (int tap = 0; tap < FilterTaps::Count; ++tap)
        sum += taps.weights[tap * 4];
    return sum;
}

// The first three weight channels carry the weight and the fourth stays 1. Both offset arrays use
// the same distance, horizontally in the first component and vertically in the second, with the
// other at zero. The weight tolerance matches the seven digits of the reference values.
void expectTap(const FilterTaps& taps, int tap, float weight, float offset)
{
    SCOPED_TRACE("tap " + std::to_string(tap));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(taps.weights[tap * 4 + channel], weight, 2e-7f);
    EXPECT_FLOAT_EQ(taps.weights[tap * 4 + 3], 1.0f);
    EXPECT_FLOAT_EQ(taps.horizontalOffsets[tap * 4], offset);
    EXPECT_FLOAT_EQ(taps.horizontalOffsets[tap * 4 + 1], 0.0f);
    EXPECT_FLOAT_EQ(taps.verticalOffsets[tap * 4], 0.0f);
    EXPECT_FLOAT_EQ(taps.verticalOffsets[tap * 4 + 1], offset);
}
}  // namespace

TEST(FilterTaps, GaussianIsTheNormalDensityWithDeviationThree)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(FilterTaps::gaussian(static_cast<float>(i)), g[i], 2e-7f) << i;
}

TEST(FilterTaps, BlurStepsByATexelOfTheSmallerSide)
{
    const FilterTaps taps = FilterTaps::blur(1280, 720);
    // The height, 720, is the smaller side and sets the step of both directions, so the horizontal
    // offsets are not divided by 1280.
    expectTap(taps, 0, g[0], 0.0f);
    expectTap(taps, 1, g[1], 1.0f / 720.0f);
    expectTap(taps, 3, g[3], 3.0f / 720.0f);
    expectTap(taps, 7, g[7], 7.0f / 720.0f);
    expectTap(taps, 8, g[1], -1.0f / 720.0f);
    expectTap(taps, 10, g[3], -3.0f / 720.0f);
    expectTap(taps, 14, g[7], -7.0f / 720.0f);
    // g[0] plus twice the sum of g[1] to g[7]. It stays below 1 because the tails beyond seven
    // steps are cut off and the weights are not scaled up to make up for them.
    EXPECT_NEAR(weightSum(taps), 0.9879821f, 1e-6f);
    // A tall view uses its width.
    EXPECT_FLOAT_EQ(FilterTaps::blur(640, 1024).horizontalOffsets[2 * 4], 2.0f / 640.0f);
}

TEST(FilterTaps, BloomBoostsItsSideTapsButNotItsCentre)
{
    const FilterTaps taps = FilterTaps::bloom(256);
    expectTap(taps, 0, g[0], 0.0f);
    expectTap(taps, 2, 1.25f * g[2], 2.0f / 256.0f);
    expectTap(taps, 9, 1.25f * g[2], -2.0f / 256.0f);
    expectTap(taps, 14, 1.25f * g[7], -7.0f / 256.0f);
    // 0.1329808 + 1.25 x 0.8550012: the boosted sides lift the sum above 1, so the pass brightens.
    EXPECT_NEAR(weightSum(taps), 1.2017324f, 1e-6f);
}

TEST(FilterTaps, MirroredTapsAreExactNegativesWithEqualWeights)
{
    for (const FilterTaps& taps : {FilterTaps::blur(1024, 768), FilterTaps::bloom(128)})
    {
        for (int i = 1; i <= FilterTaps::Side; ++i)
        {
            const int mirror = i + FilterTaps::Side;
            // Compared exactly, without a tolerance: both sides must come from the same computed
            // value with only the sign changed.
            EXPECT_EQ(taps.horizontalOffsets[mirror * 4], -taps.horizontalOffsets[i * 4]) << i;
            EXPECT_EQ(taps.verticalOffsets[mirror * 4 + 1], -taps.verticalOffsets[i * 4 + 1]) << i;
            EXPECT_EQ(taps.weights[mirror * 4], taps.weights[i * 4]) << i;
        }
    }
}

#pragma once

#include <array>

// Constants of a separable 15-tap Gaussian filter as its shaders take them:
// per tap four floats, tap 0 the centre, taps 1 to 7 at +1 to +7 texel
// steps, taps 8 to 14 their mirror images at -1 to -7 with equal weights.
struct FilterTaps
{
    static constexpr int Count = 15;
    static constexpr int Side = 7;

    // Per tap: the weight in red, green and blue, 1 in alpha.
    std::array<float, Count * 4> weights{};
    // Per tap: (offset, 0) and (0, offset) in the first two floats.
    std::array<float, Count * 4> horizontalOffsets{};
    std::array<float, Count * 4> verticalOffsets{};

    // The screen blur: one step is a texel of the viewport's smaller side.
    static FilterTaps blur(int viewportWidth, int viewportHeight);
    // The bloom on its texture of `textureWidth` texels: side taps boosted
    // by 1.25, so bright areas spill light around them.
    static FilterTaps bloom(int textureWidth);

    // The normal density with mean 0 and standard deviation 3 (unnormalised
    // filters: the 15 weights sum to about 0.988).
    static float gaussian(float x);

private:
    static FilterTaps make(float step, float sideBoost);
};

/*
 * Computes the weights and offsets of both filters in make(), which blur() and bloom() call with
 * their own step and side boost.
 */
#include "FilterTaps.h"

#include <algorithm>

#include <OgreMath.h>

float FilterTaps::gaussian(float x)
{
    return Ogre::Math::gaussianDistribution(x, 0.0f, 3.0f);
}

FilterTaps FilterTaps::make(float step, float sideBoost)
{
    FilterTaps taps;
    auto setWeight = [&taps](int tap, float weight) {
        for (int channel = 0; channel < 3; ++channel)
            taps.weights[tap * 4 + channel] = weight;
        taps.weights[tap * 4 + 3] = 1.0f;
    };
    setWeight(0, gaussian(0.0f));
    for (int i = 1; i <= Side; ++i)
    {
        // With a step of 1/1080, i = 2 puts tap 2 at +2/1080 and tap 9 at -2/1080, both with the
        // same weight.
        const float weight = sideBoost * gaussian(static_cast<float>(i));
        const float offset = static_cast<float>(i) * step;
        setWeight(i, weight);
        setWeight(i + Side, weight);
        taps.horizontalOffsets[i * 4] = offset;
        taps.verticalOffsets[i * 4 + 1] = offset;
        taps.horizontalOffsets[(i + Side) * 4] = -offset;
        taps.verticalOffsets[(i + Side) * 4 + 1] = -offset;
    }
    return taps;
}

FilterTaps FilterTaps::blur(int viewportWidth, int viewportHeight)
{
    // An empty viewport counts as one texel, so the division below stays finite.
    const int side = std::max(1, std::min(viewportWidth, viewportHeight));
    return make(1.0f / static_cast<float>(side), 1.0f);
}

FilterTaps FilterTaps::bloom(int textureWidth)
{
    // The boost lifts the sum of the weights to about 1.2.
    return make(1.0f / static_cast<float>(std::max(1, textureWidth)), 1.25f);
}

#pragma once

#include <cstdint>

// Colour operations on the sky's pixels (blue, green, red, alpha bytes).
// Colour values are floats where 1 is full intensity.
namespace SkyColour
{
inline std::uint8_t toByte(float v)
{
    const float scaled = v * 255.0f;
    // Also sends NaN to 0: a byte is never left to an undefined conversion.
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);  // truncation is floor here
}

inline float channel(const std::uint8_t* p, int k)
{
    return static_cast<float>(p[k]) / 255.0f;
}

inline void writePixel(std::uint8_t*& p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
    p += 4;
}

// Premultiplied by a and stored opaque: the sky never shows through.
inline void writeColour(std::uint8_t*& p, float r, float g, float b, float a)
{
    writePixel(p, toByte(r * a), toByte(g * a), toByte(b * a), 255);
}

// The colour with opacity a composited over the pixel.
inline void blendPixel(std::uint8_t* p, float r, float g, float b, float a)
{
    const float A = channel(p, 3);
    const float newR = r * a + channel(p, 2) / A * A * (1.0f - a);
    const float newG = g * a + channel(p, 1) / A * A * (1.0f - a);
    const float newB = b * a + channel(p, 0) / A * A * (1.0f - a);
    writeColour(p, newR, newG, newB, a + A * (1.0f - a));
}
}  // namespace SkyColour

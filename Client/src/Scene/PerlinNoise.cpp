/*
 * Samples smooth noise from a shuffled-looking table of 513 hashes that the constructor fills.
 * noise() hashes the eight corners of the lattice cell around a point, takes a gradient value at
 * each and blends them by the faded position within the cell. warpedNoise() calls it repeatedly,
 * each result shifting the next, coarser sample.
 */
#include "PerlinNoise.h"

#include "ARandomNumberGenerator.h"

namespace
{
// floor() for the sample range, exact for every float that fits an int,
// without a library call in the innermost loop of the nebula.
inline int floorToInt(float v)
{
    // The cast truncates towards zero, so negative fractions need the correction: -0.25 becomes 0,
    // is less than 0, and gives -1.
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

// The building blocks, inlined into the noise: it runs six times for every
// pixel of a nebula.
inline float fadeOf(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float lerpOf(float t, float a, float b)
{
    return a + t * (b - a);
}

inline float gradOf(int hash, float x, float y, float z)
{
    // Values 12 to 15 repeat earlier gradients: 12 gives y + x, the same as 0.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
}  // namespace

Perlin::Perlin(ARandomNumberGenerator& random) : p(513)
{
    for (int i = 0; i < 256; ++i)
        p[i] = random.randInt(0, 257);
    // Ascending order matters: the last pass copies p[256] to p[512], and p[256] already holds
    // p[0] from the first pass.
    for (int i = 0; i < 257; ++i)
        p[256 + i] = p[i];
}

float Perlin::fade(float t)
{
    return fadeOf(t);
}

float Perlin::lerp(float t, float a, float b)
{
    return lerpOf(t, a, b);
}

float Perlin::grad(int hash, float x, float y, float z)
{
    return gradOf(hash, x, y, z);
}

float Perlin::noise(float x, float y, float z) const
{
    const int fx = floorToInt(x);
    const int fy = floorToInt(y);
    const int fz = floorToInt(z);
    // The mask also wraps negative cells: -1 becomes 255.
    const int X = fx & 255;
    const int Y = fy & 255;
    const int Z = fz & 255;
    x -= static_cast<float>(fx);
    y -= static_cast<float>(fy);
    z -= static_cast<float>(fz);
    const float u = fadeOf(x);
    const float v = fadeOf(y);
    const float w = fadeOf(z);

    const int A = p[X] + Y;
    const int AA = p[A] + Z;
    const int AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y;
    const int BA = p[B] + Z;
    const int BB = p[B + 1] + Z;

    const float near = lerpOf(v, lerpOf(u, gradOf(p[AA], x, y, z), gradOf(p[BA], x - 1, y, z)),
                            lerpOf(u, gradOf(p[AB], x, y - 1, z), gradOf(p[BB], x - 1, y - 1, z)));
    const float far = lerpOf(v, lerpOf(u, gradOf(p[AA + 1], x, y, z - 1), gradOf(p[BA + 1], x - 1, y, z - 1)),
                           lerpOf(u, gradOf(p[AB + 1], x, y - 1, z - 1), gradOf(p[BB + 1], x - 1, y - 1, z - 1)));
    return (lerpOf(w, near, far) + 1.0f) / 2.0f;
}

float Perlin::warpedNoise(float x, float y, float z, int depth, float scale) const
{
    // The recursion ends at the finest scale: depth 5 at scale 2 starts with a sample at 0.0625
    // and doubles the scale up to 2.
    if (depth == 0)
        return noise(x / scale, y / scale, z / scale);
    const float w = warpedNoise(x, y, z, depth - 1, scale / 2.0f);
    return noise(x / scale + w, y / scale + w, z / scale + w);
}

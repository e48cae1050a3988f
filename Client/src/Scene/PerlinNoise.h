#pragma once

#include <vector>

class ARandomNumberGenerator;

// Improved gradient noise (quintic fade, twelve-plus-four gradients picked
// by the low four bits of a hash) over a hash table drawn from a seeded
// source, so every seed shapes its own clouds. The table is only read after
// construction: any number of threads may sample one table at once.
class Perlin
{
public:
    // 256 draws of randInt(0, 257), in index order, then the same 256 again
    // and the first once more.
    explicit Perlin(ARandomNumberGenerator& random);

    // In [0, 1] (a table built to the worst case can overshoot either end
    // by 1.8 %). The lattice repeats every 256 cells.
    float noise(float x, float y, float z) const;
    // Noise sampled at scale, its point shifted along the diagonal by the
    // same noise at half the scale, depth times over; in [0, 1].
    float warpedNoise(float x, float y, float z, int depth, float scale) const;

    static float fade(float t);
    static float lerp(float t, float a, float b);
    static float grad(int hash, float x, float y, float z);

private:
    // Values reach 256 and a masked lattice coordinate 255, so a lookup
    // reads up to entry 512: the copy runs on by one entry. Warped samples
    // can reach lattice row 255: a noise value that overshoots below 0 moves
    // the next point below 0, which masks to 255.
    std::vector<int> p;
};

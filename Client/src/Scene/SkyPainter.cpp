#include "SkyPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ARandomNumberGenerator.h"
#include "PerlinNoise.h"
#include "SkyColour.h"
#include "ThreadPool.h"

using namespace SkyColour;

namespace
{
constexpr int N = SKY_FACE_SIZE;

// The glow of a bright star of intensity i at squared distance d2 from its
// centre: 1/d, falling faster far out.
float glow(float i, float d2)
{
    return i / std::pow(d2, 0.5f + d2 / 10000.0f);
}
}  // namespace

namespace SkyPainter
{
void fillBlack(const SkyFaces& faces)
{
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
        for (int r = 0; r < N; ++r)
        {
            std::uint8_t* p = faces.pixelAt(face, 0, r);
            for (int c = 0; c < N; ++c)
                writePixel(p, 0, 0, 0, 255);
        }
}

std::uint8_t* randomPixel(const SkyFaces& faces, ARandomNumberGenerator& random)
{
    const SkyFace face = static_cast<SkyFace>(random.randInt(0, SKY_FACE_COUNT));
    const int c = random.randInt(0, N);
    const int r = random.randInt(0, N);
    return faces.pixelAt(face, c, r);
}

void drawStars(const SkyFaces& faces, ARandomNumberGenerator& random)
{
    // One star for every 256 pixels of the sky.
    const int count = SKY_FACE_COUNT * N * N / 256;
    for (int i = 0; i < count; ++i)
    {
        const float b = random.randFloat();
        std::uint8_t* p = randomPixel(faces, random);
        writeColour(p, 1.0f, 1.0f, 1.0f, b * b * b);
    }
}

void drawBrightStar(const SkyFaces& faces, ARandomNumberGenerator& random)
{
    const SkyFace face = static_cast<SkyFace>(random.randInt(0, SKY_FACE_COUNT));
    const float intensity = static_cast<float>(N) * random.randFloat() * 0.001f;
    const int margin = static_cast<int>(std::floor(intensity));
    const int cx = random.randInt(margin, N - margin);
    const int cy = random.randInt(margin, N - margin);

    // The glow ends where it drops below a thousandth; with no intensity
    // nothing is drawn (0 / 0 is not above the threshold).
    float radius = 0.0f;
    while (glow(intensity, radius * radius) > 0.001f)
        radius += 1.0f;

    const int R = static_cast<int>(radius);
    for (int i = 0; i < 2 * R; ++i)
        for (int j = 0; j < 2 * R; ++j)
        {
            const float dx = static_cast<float>(i - R);
            const float dy = static_cast<float>(j - R);
            const float a = std::min(1.0f, glow(intensity, dx * dx + dy * dy));
            blendPixel(faces.wrappedPixelAt(face, cx - R + i, cy - R + j), 1.0f, 1.0f, 1.0f, a);
        }
}

void paintNebulaFace(const SkyFaces& faces, SkyFace face, const Perlin& table, float red, float green, float blue,
                     float scale, float power)
{
    // Row by row for the cache; every pixel is painted on its own, so the
    // order changes nothing.
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            SkyFaces::cubePoint(face, c, r, x, y, z);
            const float t = table.warpedNoise(x, y, z, 5, 2.0f);
            const float a = std::min(1.0f, std::pow(t * scale, power));
            blendPixel(faces.pixelAt(face, c, r), red, green, blue, a);
        }
}

void drawNebula(const SkyFaces& faces, ARandomNumberGenerator& random, ThreadPool& pool)
{
    const float red = random.randFloat();
    const float green = random.randFloat();
    const float blue = random.randFloat();
    const float scale = random.randFloat() * 0.2f + 1.0f;
    const float power = random.randFloat() * 3.0f + 3.0f;
    const Perlin table(random);

    // Each job writes only its own face and only reads the table, which
    // outlives the jobs: this waits for all six.
    const Perlin* shared = &table;
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
        pool.enqueue([&faces, face, shared, red, green, blue, scale, power] {
            paintNebulaFace(faces, face, *shared, red, green, blue, scale, power);
        });
    pool.waitAll();
}

void drawHalo(const SkyFaces& faces, ARandomNumberGenerator& random)
{
    const SkyFace face = static_cast<SkyFace>(random.randInt(0, SKY_FACE_COUNT));
    const float radius = static_cast<float>(N) * (random.randFloat() * 0.1f + 0.01f);
    const float radius2 = radius * radius;
    const int cx = random.randInt(N / 3, 2 * N / 3);
    const int cy = random.randInt(N / 3, 2 * N / 3);

    float colour[3] = {1.0f, random.randFloat(), 1.0f};  // red, green, blue
    if (random.randInt(0, 2) == 0)
        colour[2] = random.randFloat() * 0.25f;
    else
        colour[0] = random.randFloat() * 0.25f;
    // Green saturates first: the core runs to white through the halo's hue.
    const float factor[3] = {2.0f, 4.0f, 2.0f};

    // The square of 2 * half pixels a side never leaves the face (the centre
    // keeps half a square from every edge), so each pixel is touched once and
    // rows may go outer, for the cache.
    const int half = N / 3;
    for (int j = 0; j < 2 * half; ++j)
        for (int i = 0; i < 2 * half; ++i)
        {
            const float dx = static_cast<float>(i - half);
            const float dy = static_cast<float>(j - half);
            const float d2 = dx * dx + dy * dy;
            const float v = d2 > 0.0f ? radius2 / d2 : std::numeric_limits<float>::infinity();
            float e = std::min(1.0f, v);
            const float rest = v - e;
            if (e < 1.0f)
                e = e * e;
            std::uint8_t* p = faces.wrappedPixelAt(face, cx - half + i, cy - half + j);
            float added[3];
            for (int k = 0; k < 3; ++k)
                added[k] = channel(p, 2 - k) + std::min(1.0f, colour[k] + rest * factor[k]) * e;
            writePixel(p, toByte(added[0]), toByte(added[1]), toByte(added[2]), 255);
        }
}
}  // namespace SkyPainter

#pragma once

#include <cstddef>
#include <cstdint>

// The six faces of the sky cube in the order of the sky material's frames.
enum class SkyFace
{
    Front,
    Back,
    Left,
    Right,
    Up,
    Down
};

SkyFace& operator++(SkyFace& face);
SkyFace operator++(SkyFace& face, int);

constexpr int SKY_FACE_COUNT = 6;
constexpr int SKY_FACE_SIZE = 1024;  // pixels a side

// Where the six images of one painting lie while it runs (the locked texture
// buffers, or plain memory): 4 bytes a pixel, blue, green, red, alpha, rows of
// SKY_FACE_SIZE pixels each followed by the buffer's own row skip.
struct SkyFaces
{
    std::uint8_t* data[SKY_FACE_COUNT] = {};
    std::size_t rowBytes[SKY_FACE_COUNT] = {};

    std::uint8_t* pixelAt(SkyFace face, int c, int r) const
    {
        const int f = static_cast<int>(face);
        return data[f] + static_cast<std::size_t>(r) * rowBytes[f] + static_cast<std::size_t>(c) * 4;
    }

    // As pixelAt, but a point beyond an edge continues on the face that
    // lies beyond that edge of the cube.
    std::uint8_t* wrappedPixelAt(SkyFace face, int c, int r) const;

    // The point of the unit cube that pixel (c, r) of a face stands for (x to
    // the right and y down as seen facing the front, z from front to back),
    // so that what is painted from it runs on across the cube's edges.
    static void cubePoint(SkyFace face, int c, int r, float& x, float& y, float& z);
};

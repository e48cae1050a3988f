/*
 * Backs the sky's faces with byte vectors and hashes painted faces. A lock sizes the vectors and
 * hands out their addresses; an unlock only clears the flag.
 */
#include "MemorySkyTarget.h"

#include <stdexcept>

MemorySkyTarget::MemorySkyTarget(std::size_t rowSkip) : rowSkip(rowSkip)
{
}

bool MemorySkyTarget::createMaterial()
{
    return true;
}

bool MemorySkyTarget::lockFaces(SkyFaces& out)
{
    // Two locks at once would be two paintings in one buffer.
    if (locked)
        throw std::logic_error("MemorySkyTarget: faces locked twice");
    // Four bytes per pixel, skip included: a rowSkip of 2 makes each row 8 bytes longer.
    const std::size_t rowBytes = (SKY_FACE_SIZE + rowSkip) * 4;
    for (int f = 0; f < SKY_FACE_COUNT; ++f)
    {
        // The size is the same at every lock, so after the first one nothing moves and addresses
        // given out earlier still hold.
        images[f].resize(rowBytes * SKY_FACE_SIZE);
        faces.data[f] = images[f].data();
        faces.rowBytes[f] = rowBytes;
    }
    locked = true;
    out = faces;
    return true;
}

void MemorySkyTarget::unlockFaces()
{
    locked = false;
}

std::uint64_t hashSkyFaces(const SkyFaces& faces)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
        for (int r = 0; r < SKY_FACE_SIZE; ++r)
        {
            const std::uint8_t* p = faces.pixelAt(face, 0, r);
            for (int i = 0; i < SKY_FACE_SIZE * 4; ++i)
            {
                hash ^= p[i];
                hash *= 0x100000001b3ull;
            }
        }
    return hash;
}

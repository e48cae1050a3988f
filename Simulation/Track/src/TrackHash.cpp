/*
 * Folds a track into one 64-bit number by feeding its data, field by field, through a running
 * FNV-1a state. Composite values break down into floats, floats into 32-bit words and words into
 * bytes, so the result depends on the order of the calls as well as on the values. Reordering,
 * adding or dropping a field in hashTrack gives unchanged tracks a new hash.
 */
#include "TrackHash.h"

#include <cstring>
#include <string>

#include "Track.h"

namespace
{
class Fnv1a
{
public:
    void bytes(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            // The xor must come before the multiplication; the other order is FNV-1 and gives
            // different hashes.
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    void u32(std::uint32_t v)
    {
        // Byte by byte, low first, so the hash does not depend on the host.
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    void f32(float f)
    {
        // Hashes the bit pattern, not the number: 0.0f and -0.0f compare equal but go in as
        // 0x00000000 and 0x80000000.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    void text(const std::string& s)
    {
        // The length goes in first, so the names "ab" and "c" do not feed the same bytes as "a"
        // and "bc".
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void vec3(const glm::vec3& v) { f32(v.x); f32(v.y); f32(v.z); }
    void quat(const glm::quat& q) { f32(q.x); f32(q.y); f32(q.z); f32(q.w); }
    void section(const TrackSection& s) { vec3(s.position); quat(s.orientation); f32(s.width); }

    std::uint64_t value = 0xcbf29ce484222325ull;
};
}

std::uint64_t hashTrack(const Track& track)
{
    Fnv1a h;
    h.u32(static_cast<std::uint32_t>(track.size()));
    for (const TrackChunk* chunk : track.chunks())
    {
        const TrackChunkGenerationInfo& info = chunk->getGenerationInfo();
        h.u32(static_cast<std::uint32_t>(chunk->getId()));
        h.text(info.leftBorderSlice);
        h.text(info.rightBorderSlice);
        h.section(info.startSection);
        h.section(info.endSection);
        h.vec3(info.bounds.centre);
        h.f32(info.bounds.radius);
        h.f32(info.bendAngle);
        h.f32(info.bendDirection);
        h.f32(info.bankAngle);
        h.u32(info.isTrackEnd ? 1u : 0u);
        h.vec3(chunk->getOffset());

        const TrackChunkGeometry& g = chunk->getGeometry();
        h.u32(g.subdivisions);
        h.u32(static_cast<std::uint32_t>(g.positions.size()));
        // The position count drives all three arrays, so normals and texture coordinates must be
        // at least as long.
        for (size_t i = 0; i < g.positions.size(); ++i)
        {
            h.vec3(g.positions[i]);
            h.f32(g.textureCoordinates[i].x);
            h.f32(g.textureCoordinates[i].y);
            h.vec3(g.normals[i]);
        }
        h.u32(static_cast<std::uint32_t>(g.triangles.size()));
        for (const glm::uvec3& t : g.triangles)
        {
            h.u32(t.x);
            h.u32(t.y);
            h.u32(t.z);
        }
    }
    for (const StartPosition& p : track.getStartPositions())
    {
        h.quat(p.orientation);
        h.vec3(p.position);
    }
    return h.value;
}

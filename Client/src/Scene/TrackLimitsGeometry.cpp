/*
 * Sweeps a circle along the chunk to form an open-ended tube of 31 rings with 31 vertices each,
 * joined by triangles. Each ring is turned by the track's orientation at its point and placed
 * relative to the chunk's offset.
 */
#include "TrackLimitsGeometry.h"

#include <cmath>

namespace
{
const unsigned Slices = 30;
const unsigned Segments = 30;
const float TextureScale = 10.0f;
const float RadiusFactor = 0.6f;
}  // namespace

TrackChunkGeometry makeTrackLimitsGeometry(const TrackChunk& chunk)
{
    TrackChunkGeometry geometry;
    geometry.subdivisions = Slices;
    const float radius = chunk.getGenerationInfo().bounds.radius * RadiusFactor;
    const glm::vec3& offset = chunk.getOffset();

    for (unsigned i = 0; i <= Slices; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(Slices);
        const TrackProjection frame = chunk.transformAt(t);
        const glm::vec3 centre = frame.position - offset;
        // The last vertex of a ring lies where the first does, but its texture coordinate is 10
        // instead of 0, so the texture does not run backwards across the seam.
        for (unsigned j = 0; j <= Segments; ++j)
        {
            const float u = static_cast<float>(j) / static_cast<float>(Segments);
            const float angle = u * 2.0f * 3.1415927f;
            const glm::vec3 ring = frame.orientation * glm::vec3(0.0f, radius * std::cos(angle), radius * std::sin(angle));
            geometry.positions.push_back(centre + ring);
            geometry.textureCoordinates.emplace_back(t * TextureScale, u * TextureScale);
            geometry.normals.push_back((centre + ring) - centre);
            // Two triangles join this vertex to the previous ring, once both neighbours exist: i =
            // 1, j = 1 gives (0, 1, 31) and (31, 1, 32).
            if (i > 0 && j > 0)
            {
                const unsigned a = (i - 1) * (Segments + 1);
                const unsigned b = j - 1;
                const unsigned d = i * (Segments + 1);
                geometry.triangles.emplace_back(a + b, a + j, d + b);
                geometry.triangles.emplace_back(d + b, a + j, d + j);
            }
        }
    }
    return geometry;
}

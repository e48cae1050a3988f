/*
 * Turns a generation record into a centre line and a swept mesh, and answers where a point lies
 * along the chunk. The constructor moves the sections into a frame around the offset, build makes
 * the spline from them and sweeps the slices through shared ring frames, and transformAt and
 * project add the offset again to return world positions. Mesh and spline therefore stay relative
 * to the offset while the bounds stay in world coordinates. Anything that evaluates the spline
 * depends on build having run.
 */
#include "TrackChunk.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "SliceMesh.h"
#include "TrackGenerator.h"
#include "TrackMath.h"

using TrackMath::rotate;

TrackChunk::TrackChunk(int id, const TrackChunkGenerationInfo& info)
    : id(id)
    , generationInfo(info)
{
    // Sections at x = 100 and x = 300 give an offset of 200 and become -100 and 100. The end must
    // be shifted by the same offset as the start, so the midpoint is taken before either changes.
    offset = (generationInfo.startSection.position + generationInfo.endSection.position) / 2.0f;
    generationInfo.startSection.position -= offset;
    generationInfo.endSection.position -= offset;
}

// Linear between the two sections: widths 60 and 76 give 64 at t = 0.25. Nothing clamps t, so the
// caller keeps it in [0, 1].
float TrackChunk::widthAt(float t) const
{
    const float start = generationInfo.startSection.width;
    return start + t * (generationInfo.endSection.width - start);
}

// Spherical interpolation, which turns at an even rate from the start orientation to the end
// orientation.
glm::quat TrackChunk::orientationAt(float t) const
{
    const glm::quat& a = generationInfo.startSection.orientation;
    glm::quat b = generationInfo.endSection.orientation;
    float cosine = TrackMath::dot(a, b);
    // A quaternion and its negative are the same rotation. Negating one when the dot product is
    // negative makes the blend take the shorter way round.
    if (cosine < 0.0f)
    {
        b = glm::quat(-b.w, -b.x, -b.y, -b.z);
        cosine = -cosine;
    }
    // For nearly equal orientations sinTheta approaches zero and the division below would break
    // down, so the components are blended linearly. This also keeps a cosine rounded above 1 away
    // from acos.
    if (cosine > 1.0f - FLT_EPSILON)
    {
        const float s = 1.0f - t;
        return glm::quat(a.w * s + b.w * t, a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t);
    }
    const float theta = std::acos(cosine);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

// Squeezes u into one of four side-by-side columns of the texture. The height test comes first, so
// anything below -0.5 uses column 1, border or not; a NaN height lands there too. For example, u =
// 0.5 on the border of an end chunk gives (0.5 + 3) / 4 = 0.875.
float TrackChunk::textureU(float u, float y, bool border, bool trackEnd)
{
    float cell;
    if (!(y >= -0.5f))
        cell = 1.0f;
    else if (border && trackEnd)
        cell = 3.0f;
    else if (border)
        cell = 2.0f;
    else
        cell = 0.0f;
    return (u + cell) / 4.0f;
}

void TrackChunk::build(unsigned subdivisions)
{
    const float q = generationInfo.bounds.radius * 0.25f;
    const SliceMesh& track = TrackGenerator::getSlice("Track");
    // Tested before the geometry or spline is touched, so a rejected call leaves the chunk as it
    // was.
    if (subdivisions < 2)
        throw std::runtime_error("bad subdivision number");
    geometry.subdivisions = subdivisions;

    const TrackSection& start = generationInfo.startSection;
    const TrackSection& end = generationInfo.endSection;
    Spline& spline = generationInfo.spline;
    // Three control points at each end lie on that section's own x axis, which steers the centre
    // line along the section's direction. With a radius of 100, q is 25 and the points sit 0, 25
    // and 50 past the start, then 50, 25 and 0 before the end. The knots are computed once all six
    // are in.
    spline.clearControlPoints();
    spline.addControlPoint(start.position, 1.0f);
    spline.addControlPoint(start.position + rotate(start.orientation, glm::vec3(q, 0.0f, 0.0f)), 1.0f);
    spline.addControlPoint(start.position + rotate(start.orientation, glm::vec3(2.0f * q, 0.0f, 0.0f)), 1.0f);
    spline.addControlPoint(end.position + rotate(end.orientation, glm::vec3(-2.0f * q, 0.0f, 0.0f)), 1.0f);
    spline.addControlPoint(end.position + rotate(end.orientation, glm::vec3(-q, 0.0f, 0.0f)), 1.0f);
    spline.addControlPoint(end.position, 1.0f);
    spline.computeKnots();

    const SliceMesh* right = generationInfo.rightBorderSlice.empty()
                                 ? nullptr
                                 : &TrackGenerator::getSlice(generationInfo.rightBorderSlice);
    const SliceMesh* left = generationInfo.leftBorderSlice.empty()
                                ? nullptr
                                : &TrackGenerator::getSlice(generationInfo.leftBorderSlice);

    // One allocation per list: a track has some 90,000 vertices.
    size_t vertices = 0;
    // Each edge sweeps one quad, or two triangles, per interval, and the cap is used at both ends.
    // A slice of 10 profile points and 4 cap points at 30 subdivisions needs 31 * 10 + 2 * 4 = 318
    // vertices.
    size_t triangles = 0;
    for (const SliceMesh* slice : {&track, right, left})
    {
        if (!slice)
            continue;
        vertices += (subdivisions + 1) * slice->positions.size() + 2 * slice->capPositions.size();
        triangles += 2 * slice->edges.size() * subdivisions + 2 * slice->capTriangles.size();
    }
    // The existing size is included because the sweeps append and nothing here clears the lists; a
    // second build would add a second mesh to the first.
    geometry.positions.reserve(geometry.positions.size() + vertices);
    geometry.normals.reserve(geometry.normals.size() + vertices);
    geometry.textureCoordinates.reserve(geometry.textureCoordinates.size() + vertices);
    geometry.triangles.reserve(geometry.triangles.size() + triangles);

    // Every slice is swept through the same ring frames: evaluate them once.
    const std::vector<RingFrame> rings = ringFrames();
    sweepSlice(track, false, false, rings);
    if (right)
        sweepSlice(*right, true, false, rings);
    if (left)
        sweepSlice(*left, true, true, rings);
}

// Samples the section at N + 1 evenly spaced parameters, both ends included. It needs the
// subdivision count and the spline's knots, so build calls it after setting both.
std::vector<TrackChunk::RingFrame> TrackChunk::ringFrames() const
{
    const unsigned N = geometry.subdivisions;
    std::vector<RingFrame> rings;
    rings.reserve(N + 1);
    for (unsigned i = 0; i <= N; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(N);
        rings.push_back(RingFrame{t, widthAt(t), generationInfo.spline.evaluate(t), orientationAt(t)});
    }
    return rings;
}

// Evaluates the ring frames afresh on each call, whereas build computes them once and hands them
// to the other overload.
void TrackChunk::sweepSlice(const SliceMesh& slice, bool border, bool mirrored)
{
    sweepSlice(slice, border, mirrored, ringFrames());
}

// Appends one slice to the mesh: a ring of profile vertices per frame, two triangles per edge
// between neighbouring rings, then a cap at each end. The rings must match geometry.subdivisions,
// since the loops index them by it.
void TrackChunk::sweepSlice(const SliceMesh& slice, bool border, bool mirrored, const std::vector<RingFrame>& rings)
{
    const unsigned n = static_cast<unsigned>(slice.positions.size());
    const unsigned N = geometry.subdivisions;
    // Taken before anything is appended: the slices share one vertex list, so this slice's indices
    // start where the previous slice stopped.
    const unsigned base = static_cast<unsigned>(geometry.positions.size());
    const bool trackEnd = generationInfo.isTrackEnd;

    // Profile (or cap) vertex into the chunk frame at a section of width w.
    auto place = [&](glm::vec3& v, glm::vec3& m, float w) {
        // A border keeps its shape and is moved out to the track's edge, while the track slice is
        // stretched to the width. At w = 60, a border point at z = 2 lands at 32 and a track point
        // at z = 1 lands at 30. Mirroring comes last, so it takes the finished position to the
        // other side.
        if (border)
            v += glm::vec3(0.0f, 0.0f, w / 2.0f);
        else
            v *= glm::vec3(1.0f, 1.0f, w / 2.0f);
        if (mirrored)
        {
            v.z = -v.z;
            m.z = -m.z;
        }
    };

    for (unsigned i = 0; i <= N; ++i)
    {
        const float t = rings[i].t;
        const float w = rings[i].width;
        const glm::vec3& P = rings[i].position;
        const glm::quat& Q = rings[i].orientation;
        for (unsigned j = 0; j < n; ++j)
        {
            const glm::vec2 xy = slice.positions[j];
            const glm::vec2 normal = slice.normals[j];
            // The flat profile stands across the track: its x becomes z, its y stays up, and x,
            // the direction of travel, is zero.
            glm::vec3 v(0.0f, xy.y, xy.x);
            glm::vec3 m(0.0f, normal.y, normal.x);
            place(v, m, w);
            geometry.positions.push_back(P + rotate(Q, v));
            geometry.normals.push_back(glm::normalize(rotate(Q, m)));
            geometry.textureCoordinates.emplace_back(textureU(slice.textureCoordinates[j], xy.y, border, trackEnd),
                                                     1.0f - t);
        }
        // The last ring has no successor to join. Earlier rings may name vertices of the next ring
        // before those are appended, as only indices are stored.
        if (i < N)
        {
            for (const glm::uvec2& edge : slice.edges)
            {
                // With base 0, n = 10 and i = 2, the edge (3, 4) gives a = 23 and b = 24, and a +
                // n = 33 is the same profile point one ring on.
                const unsigned a = base + n * i + edge.x;
                const unsigned b = base + n * i + edge.y;
                // Mirroring reverses the winding of a triangle, so the vertex order is swapped to
                // keep the faces turned the same way as on the other side.
                if (mirrored)
                {
                    geometry.triangles.emplace_back(a, a + n, b);
                    geometry.triangles.emplace_back(b, a + n, b + n);
                }
                else
                {
                    geometry.triangles.emplace_back(a, b, a + n);
                    geometry.triangles.emplace_back(b, b + n, a + n);
                }
            }
        }
    }

    // Read again after the rings: the caps bring their own vertices, because their normals and
    // texture coordinates differ from those of the profile.
    const unsigned base2 = static_cast<unsigned>(geometry.positions.size());
    const unsigned c = static_cast<unsigned>(slice.capPositions.size());
    for (unsigned k = 0; k < 2; ++k)
    {
        // The caps sit at t = 0 and t = 1: the first and the last ring (a
        // chunk not yet built has no rings to spare).
        const float t = static_cast<float>(k);
        const RingFrame ring = N > 0 ? rings[k == 0 ? 0 : N]
                                     : RingFrame{t, widthAt(t), generationInfo.spline.evaluate(t), orientationAt(t)};
        const float w = ring.width;
        const glm::vec3& P = ring.position;
        const glm::quat& Q = ring.orientation;
        for (unsigned j = 0; j < c; ++j)
        {
            glm::vec3 v = slice.capPositions[j];
            glm::vec3 m = slice.capNormals[j];
            const glm::vec2 uv = slice.capTextureCoordinates[j];
            const glm::vec2 texture(textureU(uv.x, v.y, border, trackEnd), uv.y);
            place(v, m, w);
            if (k == 1)
                m.x = -m.x;
            geometry.positions.push_back(P + rotate(Q, v));
            geometry.normals.push_back(glm::normalize(rotate(Q, m)));
            geometry.textureCoordinates.push_back(texture);
        }
        const unsigned shift = base2 + c * k;
        // Mirroring reverses the winding once and facing the far end reverses it again, so the two
        // cancel. The order is swapped when exactly one of them applies.
        const bool flip = (mirrored && k == 0) || (!mirrored && k == 1);
        for (const glm::uvec3& tri : slice.capTriangles)
        {
            if (flip)
                geometry.triangles.emplace_back(shift + tri.x, shift + tri.z, shift + tri.y);
            else
                geometry.triangles.emplace_back(shift + tri.x, shift + tri.y, shift + tri.z);
        }
    }
}

TrackProjection TrackChunk::transformAt(float t) const
{
    const Spline& spline = generationInfo.spline;
    TrackProjection result;
    result.position = spline.evaluate(t) + offset;

    glm::vec3 tangent;
    // The central difference below samples 0.02 to either side, which would leave [0, 1] this
    // close to an end, so the section's own direction is used.
    if (t < 0.02f)
        tangent = rotate(generationInfo.startSection.orientation, glm::vec3(1.0f, 0.0f, 0.0f));
    else if (t > 0.98f)
        tangent = rotate(generationInfo.endSection.orientation, glm::vec3(1.0f, 0.0f, 0.0f));
    else
        tangent = glm::normalize(spline.evaluate(t + 0.02f) - spline.evaluate(t - 0.02f));

    // The tangent follows the centre line while the across axis carries the banking. Crossing z
    // with x in this order gives y, so the three columns form a right-handed frame.
    const glm::vec3 across = rotate(orientationAt(t), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 up = glm::normalize(glm::cross(across, tangent));
    result.orientation = glm::quat_cast(glm::mat3(tangent, up, across));
    result.local = glm::vec3(0.0f, 0.0f, 0.0f);
    result.width = widthAt(t);
    result.t = t;
    return result;
}

// Estimates t from the straight line between the sections rather than searching the curve, so on a
// bent chunk the returned frame is near the point but not necessarily the closest one. A NaN
// parameter is treated as 0.
TrackProjection TrackChunk::project(const glm::vec3& worldPoint) const
{
    const glm::vec3 chord = generationInfo.endSection.position - generationInfo.startSection.position;
    const float chordLength = glm::length(chord);
    float t = 0.0f;
    // With coinciding sections there is no direction to normalise, so t stays 0.
    if (chordLength > 0.0f)
    {
        const glm::vec3 dir = glm::normalize(chord);
        // The point is in world coordinates but the sections are relative to the offset, so both
        // are subtracted.
        const glm::vec3 r = worldPoint - generationInfo.startSection.position - offset;
        t = glm::length((glm::dot(r, dir) / glm::dot(dir, dir)) * dir) / chordLength;
    }
    // The spline has no value past its ends: a point beyond the chord gets
    // the end frame.
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;

    TrackProjection result = transformAt(t);
    // The inverse rotation takes the world difference into the frame: y is then the height above
    // the centre line and z the distance across.
    result.local = rotate(glm::inverse(result.orientation), worldPoint - result.position);
    return result;
}

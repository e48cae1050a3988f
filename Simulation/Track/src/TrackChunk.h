#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Spline.h"

struct SliceMesh;

// A section across the track: position, orientation (rotates (1, 0, 0) onto
// the track direction and (0, 0, 1) onto the across axis) and full width.
struct TrackSection
{
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float width = 0.0f;
};

// A sphere holding a chunk, in world coordinates. The radius is also the
// chunk's half length.
struct TrackBounds
{
    glm::vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

// The mesh of a chunk. Positions are relative to the chunk's offset.
struct TrackChunkGeometry
{
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> textureCoordinates;
    std::vector<glm::vec3> normals;
    std::vector<glm::uvec3> triangles;
    unsigned subdivisions = 0;   // intervals along the chunk (rings - 1)
};

// How the generator shaped a chunk.
struct TrackChunkGenerationInfo
{
    std::string leftBorderSlice;    // swept, mirrored, along the -Z edge; empty: none
    std::string rightBorderSlice;   // swept along the +Z edge; empty: none
    TrackSection startSection;
    TrackSection endSection;
    TrackBounds bounds;
    float bendAngle = 0.0f;
    float bendDirection = 0.0f;
    float bankAngle = 0.0f;
    Spline spline{3};
    bool isTrackEnd = false;        // first and last chunk of a track
};

// A frame on a chunk: world position, chunk frame orientation (x along,
// y up, z across), a point in that frame, the width and the parameter.
struct TrackProjection
{
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local{0.0f, 0.0f, 0.0f};
    float width = 0.0f;
    float t = 0.0f;
};

// One piece of track: its generation record, centre line and swept mesh.
// Built once and read-only afterwards.
class TrackChunk
{
public:
    // Copies the record; its section positions become relative to the offset,
    // the midpoint of the two section positions.
    TrackChunk(int id, const TrackChunkGenerationInfo& info);

    int getId() const { return id; }
    TrackChunkGeometry& getGeometry() { return geometry; }
    glm::vec3& getOffset() { return offset; }

    const TrackChunkGeometry& getGeometry() const { return geometry; }
    // Read-only: a track keeps its chunks' bounds centres aside for
    // findChunk, so a chunk's bounds must not change once it is built.
    const TrackChunkGenerationInfo& getGenerationInfo() const { return generationInfo; }
    const glm::vec3& getOffset() const { return offset; }

    // Builds the spline and sweeps the "Track" slice and the borders.
    // Throws std::runtime_error "bad subdivision number" below 2.
    void build(unsigned subdivisions);

    float widthAt(float t) const;
    glm::quat orientationAt(float t) const;

    // The frame at parameter t in [0, 1].
    TrackProjection transformAt(float t) const;
    // The frame at a world point's parameter along the chunk's chord (clamped
    // to [0, 1]), with the point's coordinates in that frame.
    TrackProjection project(const glm::vec3& worldPoint) const;

    void sweepSlice(const SliceMesh& slice, bool border, bool mirrored);
    static float textureU(float u, float y, bool border, bool trackEnd);

private:
    // The section at ring i of the sweep: t = i / subdivisions.
    struct RingFrame
    {
        float t;
        float width;
        glm::vec3 position;
        glm::quat orientation;
    };
    std::vector<RingFrame> ringFrames() const;
    void sweepSlice(const SliceMesh& slice, bool border, bool mirrored, const std::vector<RingFrame>& rings);

    int id;
    TrackChunkGeometry geometry;
    TrackChunkGenerationInfo generationInfo;
    glm::vec3 offset;
};

#pragma once

#include <istream>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// One cross-section profile of the track, read from a .slice file.
// Profile vertices are never shared: segment e joins vertices 2e and 2e + 1.
// Cap vertices are already in the chunk frame, (0, y, x), and cap triangle k
// is (3k, 3k + 1, 3k + 2).
struct SliceMesh
{
    std::vector<glm::vec2> positions;          // (x across, y up)
    std::vector<float> textureCoordinates;     // u of each profile vertex
    std::vector<glm::vec2> normals;            // 2-D normal of each profile vertex
    std::vector<glm::uvec2> edges;             // profile segments
    std::vector<glm::vec3> capPositions;
    std::vector<glm::vec2> capTextureCoordinates;
    std::vector<glm::vec3> capNormals;         // always (-1, 0, 0)
    std::vector<glm::uvec3> capTriangles;

    // Reads one slice file. False when the file has no "v" line, no "f" line,
    // or a reference that is malformed, 0, or past the end of its list; the
    // mesh is then left empty.
    bool load(std::istream& in);

    // Empties the four profile lists.
    void clear();
};

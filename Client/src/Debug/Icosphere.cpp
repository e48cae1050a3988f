/*
 * Builds a unit sphere of triangles by starting from an icosahedron and splitting each face into
 * four, once per level. New vertices are pushed out to the sphere as they are added, and faces and
 * lines refer to vertices by index. A cache of edge midpoints lets neighbouring faces share a
 * vertex, and the line list is updated along with the faces so that it describes the finest level.
 */
#include "Icosphere.h"

#include <algorithm>
#include <cmath>

// Starts over on every call, so the level is absolute and not added to the last one. Level 0
// leaves the 12 vertices and 20 faces of the icosahedron; level 1 gives 42 and 80.
void Icosphere::create(int level)
{
    vertices.clear();
    lines.clear();
    faces.clear();
    middlePointCache.clear();
    index = 0;

    // The golden ratio, about 1.618: the corners of three rectangles with sides 2 and 2t form a
    // regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Ogre::Vector3 corners[] = {
        {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1},
    };
    for (const Ogre::Vector3& corner : corners)
        addVertex(corner);

    // These tables number the corners in the order above, which must not change without them.
    faces = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1},
    };
    lines = {
        {1, 0}, {1, 5}, {1, 7}, {1, 8}, {1, 9}, {2, 3}, {2, 4}, {2, 6}, {2, 10}, {2, 11},
        {0, 5}, {5, 9}, {9, 8}, {8, 7}, {7, 0}, {10, 11}, {11, 4}, {4, 3}, {3, 6}, {6, 10},
        {0, 11}, {11, 5}, {5, 4}, {4, 9}, {9, 3}, {3, 8}, {8, 6}, {6, 7}, {7, 10}, {10, 0},
    };

    for (int i = 0; i < level; ++i)
    {
        // Gathered separately because the loop is still walking over faces.
        std::vector<Face> finer;
        for (const Face& face : faces)
        {
            const int a = getMiddlePoint(face.a, face.b);
            const int b = getMiddlePoint(face.b, face.c);
            const int c = getMiddlePoint(face.c, face.a);
            removeLine(face.a, face.b);
            removeLine(face.b, face.c);
            removeLine(face.c, face.a);
            // Three corner triangles and the middle one, all wound like the original face. The
            // middle one needs no lines of its own, since its edges belong to the other three.
            finer.push_back({face.a, a, c});
            finer.push_back({face.b, b, a});
            finer.push_back({face.c, c, b});
            finer.push_back({a, b, c});
            addTriangleLines(face.a, a, c);
            addTriangleLines(face.b, b, a);
            addTriangleLines(face.c, c, b);
        }
        faces = std::move(finer);
    }
}

// Normalising puts the vertex on the unit sphere; the returned index is its position in vertices.
int Icosphere::addVertex(const Ogre::Vector3& vertex)
{
    vertices.push_back(vertex.normalisedCopy());
    return index++;
}

int Icosphere::getMiddlePoint(int p, int q)
{
    const std::int64_t smaller = std::min(p, q);
    const std::int64_t larger = std::max(p, q);
    // Sorting the ends makes the key the same from both sides: 5-11 and 11-5 both give 5 in the
    // upper half and 11 in the lower.
    const std::int64_t key = (smaller << 32) | larger;
    auto cached = middlePointCache.find(key);
    if (cached != middlePointCache.end())
        return cached->second;
    const int middle = addVertex((vertices[p] + vertices[q]) / 2.0f);
    middlePointCache[key] = middle;
    return middle;
}

// Matches the line in either direction. Finding nothing is normal: the face on the other side of
// the edge may have removed it already.
void Icosphere::removeLine(int a, int b)
{
    auto found = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
        return (line.first == a && line.second == b) || (line.first == b && line.second == a);
    });
    if (found != lines.end())
        lines.erase(found);
}

void Icosphere::addTriangleLines(int a, int b, int c)
{
    lines.emplace_back(a, b);
    lines.emplace_back(b, c);
    lines.emplace_back(c, a);
}

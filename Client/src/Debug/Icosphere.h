#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <OgreVector.h>

// A unit sphere made by subdividing an icosahedron: its vertices, the
// edges to draw as lines and the faces to fill.
class Icosphere
{
public:
    using Line = std::pair<int, int>;
    struct Face
    {
        int a, b, c;
    };

    // Rebuilds the sphere with `level` subdivisions (1: 42 vertices, 80 faces).
    void create(int level);

    const std::vector<Ogre::Vector3>& getVertices() const { return vertices; }
    const std::vector<Line>& getLines() const { return lines; }
    const std::vector<Face>& getFaces() const { return faces; }

    // The normalised midpoint of two vertices, made once per pair.
    int getMiddlePoint(int p, int q);
    // Erases the first line equal to (a, b) in either order, if any.
    void removeLine(int a, int b);

private:
    int addVertex(const Ogre::Vector3& vertex);
    void addTriangleLines(int a, int b, int c);

    std::vector<Ogre::Vector3> vertices;
    std::vector<Line> lines;
    std::vector<Face> faces;
    std::map<std::int64_t, int> middlePointCache;
    int index = 0;
};

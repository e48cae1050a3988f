/*
 * Collects debug shapes as coloured vertices and indices in two queues, one for lines and one for
 * triangles, and copies them into a manual object with one section for each. The draw methods only
 * append: they note the queue's next index, add their vertices and then add indices relative to
 * that start. build() uploads the queues without emptying them, so clear() has to run between
 * frames or the shapes pile up. The enabled switch is looked at in build(), not while queuing. The
 * scene manager must outlive the drawer, whose destructor still uses it.
 */
#include "DebugDrawer.h"

#include <cmath>

#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

// Storage for the singleton pointer that Ogre's template declares; it is null until a drawer is
// constructed.
template <>
DebugDrawer* Ogre::Singleton<DebugDrawer>::msSingleton = nullptr;

namespace
{
// Names both the manual object and its scene node; shutdown() finds the node by it.
const char* const ObjectName = "debug_object";
const char* const MaterialName = "debug_draw";

// Drops the caller's alpha, so that a translucent colour still gives a solid outline.
Ogre::ColourValue opaque(const Ogre::ColourValue& colour)
{
    return Ogre::ColourValue(colour.r, colour.g, colour.b, 1.0f);
}
}  // namespace

DebugDrawer::DebugDrawer(Ogre::SceneManager* sceneManager, float fillAlpha)
    : sceneManager(sceneManager), fillAlpha(fillAlpha)
{
    initialise();
}

DebugDrawer::~DebugDrawer()
{
    shutdown();
}

// Creates the object and its two sections. The order of the types fixes the section numbers that
// build() relies on: lines are 0, triangles are 1. The node sits at the origin without rotation,
// so queued positions are effectively world positions.
void DebugDrawer::initialise()
{
    manualObject = sceneManager->createManualObject(ObjectName);
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode(
        ObjectName, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    node->attachObject(manualObject);
    // Set before the sections are created, because they are going to be updated again and again.
    manualObject->setDynamic(true);
    // Level 1 splits the 20 faces of the icosahedron once, giving spheres of 42 vertices and 80
    // faces until setIcosphereLevel() changes it.
    icosphere.create(1);

    // One placeholder vertex per section, so that build() can always
    // update sections 0 and 1.
    const Ogre::RenderOperation::OperationType types[] = {Ogre::RenderOperation::OT_LINE_LIST,
                                                          Ogre::RenderOperation::OT_TRIANGLE_LIST};
    for (Ogre::RenderOperation::OperationType type : types)
    {
        manualObject->begin(MaterialName, type, Ogre::RGN_AUTODETECT);
        manualObject->position(Ogre::Vector3::ZERO);
        manualObject->colour(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        manualObject->index(0);
        manualObject->end();
    }
    linesIndex = 0;
    trianglesIndex = 0;
}

void DebugDrawer::shutdown()
{
    // The node goes first, which detaches the object, and then the object itself is destroyed.
    sceneManager->destroySceneNode(ObjectName);
    sceneManager->destroyManualObject(manualObject);
    manualObject = nullptr;
}

// Static, so callers can ask without knowing whether a drawer exists.
bool DebugDrawer::isEnabled()
{
    DebugDrawer* drawer = getSingletonPtr();
    return drawer != nullptr && drawer->enabled;
}

void DebugDrawer::toggle()
{
    enabled = !enabled;
}

void DebugDrawer::build()
{
    buildSection(0, lineVertices, lineIndices, false);
    buildSection(1, triangleVertices, triangleIndices, true);
}

// Replaces the content of one section. With an empty queue or a disabled drawer the section is
// still opened and closed, but with nothing in it, so the shapes of an earlier build disappear.
void DebugDrawer::buildSection(unsigned section, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                               bool fill)
{
    manualObject->beginUpdate(section);
    if (!vertices.empty() && enabled)
    {
        // The estimates let Ogre size its buffers once instead of growing them while the vertices
        // arrive.
        manualObject->estimateVertexCount(vertices.size());
        manualObject->estimateIndexCount(indices.size());
        for (const Vertex& vertex : vertices)
        {
            manualObject->position(vertex.position);
            const Ogre::ColourValue& c = vertex.colour;
            // Triangles take fillAlpha here, whatever alpha they were queued with; lines keep
            // their own.
            manualObject->colour(fill ? Ogre::ColourValue(c.r, c.g, c.b, fillAlpha) : c);
        }
        for (int index : indices)
            manualObject->index(static_cast<Ogre::uint32>(index));
    }
    manualObject->end();
}

// The counters must be reset together with the vectors: each counter equals the size of its vertex
// vector, and new indices are numbered from it.
void DebugDrawer::clear()
{
    lineVertices.clear();
    triangleVertices.clear();
    lineIndices.clear();
    triangleIndices.clear();
    linesIndex = 0;
    trianglesIndex = 0;
}

// Affects only spheres drawn from now on, as those already queued hold their own copies of the
// vertices.
void DebugDrawer::setIcosphereLevel(int level)
{
    icosphere.create(level);
}

// Returns the new vertex's index. Vertices added in a row get consecutive indices, so the shapes
// need to remember only the first.
int DebugDrawer::addLineVertex(const Ogre::Vector3& position, const Ogre::ColourValue& colour)
{
    lineVertices.push_back({position, colour});
    return linesIndex++;
}

int DebugDrawer::addTriangleVertex(const Ogre::Vector3& position, const Ogre::ColourValue& colour)
{
    triangleVertices.push_back({position, colour});
    return trianglesIndex++;
}

void DebugDrawer::addLineIndices(int a, int b)
{
    lineIndices.push_back(a);
    lineIndices.push_back(b);
}

void DebugDrawer::addTriangleIndices(int a, int b, int c)
{
    triangleIndices.push_back(a);
    triangleIndices.push_back(b);
    triangleIndices.push_back(c);
}

// Splits the quad along the diagonal from a to c. The corners must go round the edge in order, and
// both triangles keep that winding.
void DebugDrawer::addQuadIndices(int a, int b, int c, int d)
{
    addTriangleIndices(a, b, c);
    addTriangleIndices(a, c, d);
}

// Starts on the +X side and turns towards +Z: four segments give +X, +Z, -X and -Z. The first
// point is not repeated at the end, so callers close the ring themselves.
std::vector<Ogre::Vector3> DebugDrawer::ring(const Ogre::Vector3& centre, float radius, int segments) const
{
    std::vector<Ogre::Vector3> points;
    const float step = 2.0f * Ogre::Math::PI / static_cast<float>(segments);
    float angle = 0.0f;
    for (int k = 0; k < segments; ++k)
    {
        points.emplace_back(centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle));
        angle += step;
    }
    return points;
}

void DebugDrawer::drawLine(const Ogre::Vector3& start, const Ogre::Vector3& end, const Ogre::ColourValue& colour)
{
    const int i = addLineVertex(start, opaque(colour));
    addLineVertex(end, opaque(colour));
    addLineIndices(i, i + 1);
}

void DebugDrawer::drawCircle(const Ogre::Vector3& centre, float radius, int segments, const Ogre::ColourValue& colour,
                             bool filled)
{
    const std::vector<Ogre::Vector3> points = ring(centre, radius, segments);
    const int i = linesIndex;
    for (const Ogre::Vector3& point : points)
        addLineVertex(point, opaque(colour));
    // The last segment leads back to the first point: with 4 segments and i = 10 the lines are
    // 10-11, 11-12, 12-13 and 13-10.
    for (int k = 0; k < segments; ++k)
        addLineIndices(i + k, k + 1 < segments ? i + k + 1 : i);
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (const Ogre::Vector3& point : points)
        addTriangleVertex(point, fill);
    addTriangleVertex(centre, fill);
    // A fan around the centre, which was added last and so has index f + segments. Naming the next
    // point before the current one makes the triangles face up (+Y).
    for (int k = 0; k < segments; ++k)
        addTriangleIndices(k + 1 < segments ? f + k + 1 : f, f + k, f + segments);
}

void DebugDrawer::drawCylinder(const Ogre::Vector3& centre, float radius, int segments, float height,
                               const Ogre::ColourValue& colour, bool filled)
{
    const float h = height / 2.0f;
    const std::vector<Ogre::Vector3> top = ring(centre + Ogre::Vector3(0.0f, h, 0.0f), radius, segments);
    const std::vector<Ogre::Vector3> bottom = ring(centre - Ogre::Vector3(0.0f, h, 0.0f), radius, segments);
    const int n = segments;
    // Wraps the last point of a ring to its first: with n = 8, next(7) is 0.
    auto next = [n](int k) { return (k + 1) % n; };

    const int i = linesIndex;
    for (const Ogre::Vector3& point : top)
        addLineVertex(point, opaque(colour));
    for (const Ogre::Vector3& point : bottom)
        addLineVertex(point, opaque(colour));
    // Per step one edge of the top ring, one of the bottom ring and the upright between them. The
    // bottom ring starts n vertices after the top one.
    for (int k = 0; k < n; ++k)
    {
        addLineIndices(i + k, i + next(k));
        addLineIndices(i + n + k, i + n + next(k));
        addLineIndices(i + k, i + n + k);
    }
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (const Ogre::Vector3& point : top)
        addTriangleVertex(point, fill);
    const int topCentre = addTriangleVertex(centre + Ogre::Vector3(0.0f, h, 0.0f), fill);
    for (const Ogre::Vector3& point : bottom)
        addTriangleVertex(point, fill);
    const int bottomCentre = addTriangleVertex(centre - Ogre::Vector3(0.0f, h, 0.0f), fill);
    for (int k = 0; k < n; ++k)
    {
        // The top centre lies between the two rings, hence the extra 1 for the bottom. With n = 8
        // and f = 0 the top ring is 0 to 7, its centre 8, the bottom ring 9 to 16 and its centre
        // 17.
        const int c = f + k;
        const int cn = f + next(k);
        const int d = f + n + 1 + k;
        const int dn = f + n + 1 + next(k);
        // The caps use opposite windings, so the top faces up and the bottom faces down; the side
        // quad faces outwards.
        addTriangleIndices(cn, c, topCentre);
        addTriangleIndices(dn, bottomCentre, d);
        addQuadIndices(c, cn, dn, d);
    }
}

// Reads four corners, which must follow one another round the edge; otherwise the outline crosses
// itself.
void DebugDrawer::drawQuad(const Ogre::Vector3* corners, const Ogre::ColourValue& colour, bool filled)
{
    const int i = linesIndex;
    for (int k = 0; k < 4; ++k)
        addLineVertex(corners[k], opaque(colour));
    for (int k = 0; k < 4; ++k)
        addLineIndices(i + k, i + (k + 1) % 4);
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (int k = 0; k < 4; ++k)
        addTriangleVertex(corners[k], fill);
    addQuadIndices(f, f + 1, f + 2, f + 3);
}

// Reads eight corners in the order of Ogre's AxisAlignedBox::getAllCorners(): 0 to 3 go round one
// face and 4 to 7 round the opposite one. The second face does not start across from corner 0: the
// pairs are 0-6, 1-5, 2-4 and 3-7.
void DebugDrawer::drawCuboid(const Ogre::Vector3* corners, const Ogre::ColourValue& colour, bool filled)
{
    const int i = linesIndex;
    for (int k = 0; k < 8; ++k)
        addLineVertex(corners[k], opaque(colour));
    for (int k = 0; k < 4; ++k)
        addLineIndices(i + k, i + (k + 1) % 4);
    for (int k = 4; k < 7; ++k)
        addLineIndices(i + k, i + k + 1);
    addLineIndices(i + 7, i + 4);
    addLineIndices(i + 1, i + 5);
    addLineIndices(i + 2, i + 4);
    addLineIndices(i, i + 6);
    addLineIndices(i + 3, i + 7);
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (int k = 0; k < 8; ++k)
        addTriangleVertex(corners[k], fill);
    // Two quads for the faces 0-3 and 4-7, then four that join them. With corners in the expected
    // order, all six wind counter-clockwise seen from outside.
    addQuadIndices(f, f + 1, f + 2, f + 3);
    addQuadIndices(f + 4, f + 5, f + 6, f + 7);
    addQuadIndices(f + 1, f + 5, f + 4, f + 2);
    addQuadIndices(f, f + 3, f + 7, f + 6);
    addQuadIndices(f + 1, f, f + 6, f + 5);
    addQuadIndices(f + 4, f + 7, f + 3, f + 2);
}

void DebugDrawer::drawSphere(const Ogre::Vector3& centre, float radius, const Ogre::ColourValue& colour, bool filled)
{
    const std::vector<Ogre::Vector3>& unit = icosphere.getVertices();
    const int i = linesIndex;
    // The icosphere's vertices lie on the unit sphere, so scaling by the radius and moving to the
    // centre places them. Its line and face indices start at 0 and need only the queue's offset.
    for (const Ogre::Vector3& vertex : unit)
        addLineVertex(centre + radius * vertex, colour);
    for (const Icosphere::Line& line : icosphere.getLines())
        addLineIndices(i + line.first, i + line.second);
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (const Ogre::Vector3& vertex : unit)
        addTriangleVertex(centre + radius * vertex, fill);
    for (const Icosphere::Face& face : icosphere.getFaces())
        addTriangleIndices(f + face.a, f + face.b, f + face.c);
}

// The tip is 0.62 * scale above the centre and the base 0.2 * scale below it. The base's edges are
// about as long as scale: between the last two corners, x runs from -0.5 to 0.5 times scale.
void DebugDrawer::drawTetrahedron(const Ogre::Vector3& centre, float scale, const Ogre::ColourValue& colour,
                                  bool filled)
{
    const float s = scale;
    const Ogre::Vector3 corners[] = {
        {centre.x, centre.y + 0.62f * s, centre.z},
        {centre.x, centre.y - 0.2f * s, centre.z + 0.289f * s},
        {centre.x + 0.5f * s, centre.y - 0.2f * s, centre.z - 0.577f * s},
        {centre.x - 0.5f * s, centre.y - 0.2f * s, centre.z - 0.577f * s},
    };
    const int i = linesIndex;
    for (const Ogre::Vector3& corner : corners)
        addLineVertex(corner, opaque(colour));
    addLineIndices(i, i + 1);
    addLineIndices(i, i + 2);
    addLineIndices(i, i + 3);
    addLineIndices(i + 1, i + 2);
    addLineIndices(i + 2, i + 3);
    addLineIndices(i + 3, i + 1);
    if (!filled)
        return;

    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (const Ogre::Vector3& corner : corners)
        addTriangleVertex(corner, fill);
    // Three sides around the tip, then the base. The base lists its corners in the reverse order
    // so that it faces down, away from the tip.
    addTriangleIndices(f, f + 1, f + 2);
    addTriangleIndices(f, f + 2, f + 3);
    addTriangleIndices(f, f + 3, f + 1);
    addTriangleIndices(f + 1, f + 3, f + 2);
}

// Fill only, with no outline. The winding, and so the visible side if the material culls, is that
// of the caller's corners.
void DebugDrawer::drawFilledTriangle(const Ogre::Vector3* corners, const Ogre::ColourValue& colour)
{
    const Ogre::ColourValue fill(colour.r, colour.g, colour.b, fillAlpha);
    const int f = trianglesIndex;
    for (int k = 0; k < 3; ++k)
        addTriangleVertex(corners[k], fill);
    addTriangleIndices(f, f + 1, f + 2);
}

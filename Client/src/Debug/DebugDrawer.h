#pragma once

#include <vector>

#include <OgreColourValue.h>
#include <OgreSingleton.h>
#include <OgreVector.h>

#include "Icosphere.h"

namespace Ogre
{
class ManualObject;
class SceneManager;
}

// Immediate-mode debug geometry of the race scene. During a frame anyone
// may queue lines and shapes (outlines, optionally filled); build() turns
// the queue into the two sections (lines, triangles) of one dynamic manual
// object "debug_object", and clear() empties it once the frame is drawn.
// One instance at a time; callers ask isEnabled() before they queue.
class DebugDrawer : public Ogre::Singleton<DebugDrawer>
{
public:
    struct Vertex
    {
        Ogre::Vector3 position;
        Ogre::ColourValue colour;
    };

    DebugDrawer(Ogre::SceneManager* sceneManager, float fillAlpha);
    ~DebugDrawer();

    DebugDrawer(const DebugDrawer&) = delete;
    DebugDrawer& operator=(const DebugDrawer&) = delete;

    // False while no drawer exists.
    static bool isEnabled();
    void toggle();

    void build();
    void clear();
    void setIcosphereLevel(int level);

    void drawLine(const Ogre::Vector3& start, const Ogre::Vector3& end, const Ogre::ColourValue& colour);
    void drawCircle(const Ogre::Vector3& centre, float radius, int segments, const Ogre::ColourValue& colour,
                    bool filled = false);
    void drawCylinder(const Ogre::Vector3& centre, float radius, int segments, float height,
                      const Ogre::ColourValue& colour, bool filled = false);
    void drawQuad(const Ogre::Vector3* corners, const Ogre::ColourValue& colour, bool filled = false);
    void drawCuboid(const Ogre::Vector3* corners, const Ogre::ColourValue& colour, bool filled = false);
    void drawSphere(const Ogre::Vector3& centre, float radius, const Ogre::ColourValue& colour, bool filled = false);
    void drawTetrahedron(const Ogre::Vector3& centre, float scale, const Ogre::ColourValue& colour,
                         bool filled = false);
    void drawFilledTriangle(const Ogre::Vector3* corners, const Ogre::ColourValue& colour);

    const std::vector<Vertex>& getLineVertices() const { return lineVertices; }
    const std::vector<Vertex>& getTriangleVertices() const { return triangleVertices; }
    const std::vector<int>& getLineIndices() const { return lineIndices; }
    const std::vector<int>& getTriangleIndices() const { return triangleIndices; }
    Ogre::ManualObject* getManualObject() const { return manualObject; }

private:
    void initialise();
    void shutdown();
    void buildSection(unsigned section, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                      bool fill);

    int addLineVertex(const Ogre::Vector3& position, const Ogre::ColourValue& colour);
    int addTriangleVertex(const Ogre::Vector3& position, const Ogre::ColourValue& colour);
    void addLineIndices(int a, int b);
    void addTriangleIndices(int a, int b, int c);
    void addQuadIndices(int a, int b, int c, int d);
    // The ring of a circle or cylinder: `segments` points in the XZ plane.
    std::vector<Ogre::Vector3> ring(const Ogre::Vector3& centre, float radius, int segments) const;

    Ogre::SceneManager* sceneManager;
    Ogre::ManualObject* manualObject = nullptr;
    float fillAlpha;
    Icosphere icosphere;
    bool enabled = false;
    std::vector<Vertex> lineVertices;
    std::vector<Vertex> triangleVertices;
    std::vector<int> lineIndices;
    std::vector<int> triangleIndices;
    int linesIndex = 0;
    int trianglesIndex = 0;
};

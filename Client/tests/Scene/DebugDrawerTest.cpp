// The debug drawer: what each shape queues, how indices are offset, and
// what build() hands the engine.
#include <memory>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "Debug/DebugDrawer.h"
#include "Debug/Icosphere.h"
#include "HeadlessEngine.h"

namespace
{
// The alpha of 0.25 differs from the drawer's 0.5 and from opaque 1.0, so a vertex's alpha tells
// which of the three it was given.
const Ogre::ColourValue Red(1.0f, 0.0f, 0.0f, 0.25f);

class Drawer : public ::testing::Test
{
protected:
    // The second argument is the alpha of filled faces, as the circle test shows.
    void SetUp() override { drawer = std::make_unique<DebugDrawer>(HeadlessEngine::scene(), 0.5f); }

    // Asks the engine's own section, not the drawer's queue: section 0 holds the lines, section 1
    // the triangles. The counts change only through build().
    size_t sectionVertices(unsigned section)
    {
        return drawer->getManualObject()->getSections()[section]->getRenderOperation()->vertexData->vertexCount;
    }

    std::unique_ptr<DebugDrawer> drawer;
};

TEST_F(Drawer, OnlyAnEnabledDrawerFillsItsSections)
{
    // The flag is static, shared by all drawers, and a new drawer starts disabled.
    EXPECT_FALSE(DebugDrawer::isEnabled());
    drawer->drawLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, Red);
    drawer->drawSphere(Ogre::Vector3::ZERO, 1.0f, Red, true);
    drawer->build();
    EXPECT_EQ(sectionVertices(0), 0u);
    EXPECT_EQ(sectionVertices(1), 0u);
    // Two ends of the line and the 42 vertices of a once-subdivided sphere. A disabled build()
    // sends nothing but keeps the queue, so the build after toggle() can deliver these same shapes
    // without drawing them again.
    EXPECT_EQ(drawer->getLineVertices().size(), 2u + 42u) << "the queue still filled";

    drawer->toggle();
    EXPECT_TRUE(DebugDrawer::isEnabled());
    drawer->build();
    EXPECT_EQ(sectionVertices(0), 44u);
    EXPECT_EQ(sectionVertices(1), 42u);
    drawer->clear();
    EXPECT_TRUE(drawer->getLineVertices().empty());
    EXPECT_TRUE(drawer->getTriangleIndices().empty());
    drawer.reset();
    EXPECT_FALSE(DebugDrawer::isEnabled()) << "no drawer, nothing to draw";
}

TEST_F(Drawer, IndicesAreOffsetByWhatWasQueuedBefore)
{
    drawer->drawLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Y, Red);
    drawer->drawTetrahedron(Ogre::Vector3::ZERO, 2.0f, Red, true);
    // The line takes vertices 0 and 1, so the tetrahedron's four become 2 to 5 and its six edges
    // are shifted by 2. The filled faces have a separate vertex list, where it is the first shape
    // and no shift applies.
    const std::vector<int> lines = {0, 1, 2, 3, 2, 4, 2, 5, 3, 4, 4, 5, 5, 3};
    EXPECT_EQ(drawer->getLineIndices(), lines);
    const std::vector<int> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    EXPECT_EQ(drawer->getTriangleIndices(), triangles) << "triangles count from their own zero";
    EXPECT_TRUE(drawer->getLineVertices()[2].position.positionEquals(Ogre::Vector3(0.0f, 1.24f, 0.0f)));

    // Clearing must also restart the offset, or the next line would refer to vertices 6 and 7 of a
    // list that holds two.
    drawer->clear();
    drawer->drawLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Y, Red);
    EXPECT_EQ(drawer->getLineIndices(), (std::vector<int>{0, 1}));
}

TEST_F(Drawer, OutlinesAreOpaqueButTheSpheresKeepsItsAlpha)
{
    drawer->drawCircle(Ogre::Vector3::ZERO, 2.0f, 8, Red, true);
    for (const DebugDrawer::Vertex& vertex : drawer->getLineVertices())
        EXPECT_EQ(vertex.colour.a, 1.0f);
    // The fill takes the drawer's alpha in place of the 0.25 passed in.
    for (const DebugDrawer::Vertex& vertex : drawer->getTriangleVertices())
        EXPECT_EQ(vertex.colour.a, 0.5f);
    drawer->clear();
    drawer->drawSphere(Ogre::Vector3(1.0f, 2.0f, 3.0f), 2.0f, Red, false);
    for (const DebugDrawer::Vertex& vertex : drawer->getLineVertices())
    {
        EXPECT_EQ(vertex.colour.a, 0.25f);
        // The sphere is unit-sized in itself: radius and centre are applied when it is queued, so
        // each point lies 2 from the given centre.
        EXPECT_NEAR(vertex.position.distance(Ogre::Vector3(1.0f, 2.0f, 3.0f)), 2.0f, 1e-5f);
    }
    EXPECT_TRUE(drawer->getTriangleVertices().empty());
}

TEST_F(Drawer, CirclesAndCylindersCloseTheirRings)
{
    drawer->drawCircle(Ogre::Vector3::ZERO, 1.0f, 1, Red, true);
    EXPECT_EQ(drawer->getLineIndices(), (std::vector<int>{0, 0})) << "one segment closes onto its point";
    EXPECT_EQ(drawer->getTriangleIndices(), (std::vector<int>{0, 0, 1}));
    drawer->clear();

    const int n = 6;
    drawer->drawCylinder(Ogre::Vector3::ZERO, 1.0f, n, 4.0f, Red, true);
    EXPECT_EQ(drawer->getLineVertices().size(), 2u * n);
    // Three edges per segment, on the top ring, on the bottom ring and upright between them, with
    // two indices each: 36 for six segments.
    EXPECT_EQ(drawer->getLineIndices().size(), 2u * 3 * n);
    // The fill adds a centre point for each of the two caps.
    EXPECT_EQ(drawer->getTriangleVertices().size(), 2u * n + 2);
    EXPECT_EQ(drawer->getTriangleIndices().size(), 3u * 4 * n) << "two fan triangles and a side quad per segment";
    // The height is centred on the position: 4 gives a top ring at +2, stored first, and a bottom
    // ring at -2, starting at index n.
    EXPECT_FLOAT_EQ(drawer->getLineVertices()[0].position.y, 2.0f);
    EXPECT_FLOAT_EQ(drawer->getLineVertices()[n].position.y, -2.0f);
    // The last segment wraps to each ring's first point.
    const std::vector<int>& lines = drawer->getLineIndices();
    // Segment 5 joins 5 to 0 on top, 11 to 6 below, and 5 to 11 upright. Without the wrap it would
    // run on to 6 and 12.
    EXPECT_EQ(std::vector<int>(lines.end() - 6, lines.end()), (std::vector<int>{5, 0, 11, 6, 5, 11}));
}

TEST(Icosphere, OneSubdivisionGivesFortyTwoUnitVertices)
{
    Icosphere sphere;
    sphere.create(0);
    EXPECT_EQ(sphere.getVertices().size(), 12u);
    EXPECT_EQ(sphere.getFaces().size(), 20u);
    EXPECT_EQ(sphere.getLines().size(), 30u);
    // Each of the 30 edges gains one shared midpoint, 12 + 30 = 42, and each face splits into
    // four, 20 x 4 = 80. Creating again on the same object starts afresh and does not add to the
    // first sphere.
    sphere.create(1);
    EXPECT_EQ(sphere.getVertices().size(), 42u);
    EXPECT_EQ(sphere.getFaces().size(), 80u);
    for (const Ogre::Vector3& vertex : sphere.getVertices())
        EXPECT_NEAR(vertex.length(), 1.0f, 1e-5f);

    // Taken before the midpoint is asked for, so the last check can show that neither call added a
    // vertex.
    const size_t before = sphere.getVertices().size();
    EXPECT_EQ(sphere.getMiddlePoint(0, 11), sphere.getMiddlePoint(11, 0)) << "adjacent faces share the midpoint";
    const size_t lines = sphere.getLines().size();
    sphere.removeLine(0, 3);
    EXPECT_EQ(sphere.getLines().size(), lines) << "a line that is not there";
    EXPECT_EQ(sphere.getVertices().size(), before) << "the midpoint of 0 and 11 was cached";
}
}  // namespace

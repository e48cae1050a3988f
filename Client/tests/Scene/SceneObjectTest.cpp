// The scene objects on the headless engine: their engine names, meshes,
// placement, visibility, and what they leave behind (nothing).
#include <cmath>
#include <memory>
#include <string>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "GameLogic.h"
#include "HeadlessEngine.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Scene/AAnimation.h"
#include "Scene/AnimationFactory.h"
#include "Scene/Asteroid.h"
#include "Scene/BillboardObject.h"
#include "Scene/GraphicBonus.h"
#include "Scene/GraphicMine.h"
#include "Scene/GraphicPlayer.h"
#include "Scene/GraphicTrackChunk.h"
#include "Scene/ParticleObject.h"
#include "Scene/TrackLimits.h"
#include "Scene/TrackLimitsGeometry.h"
#include "TestObject.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
// What Ogre gives a movable object whose flags nobody has set: every bit on.
const Ogre::uint32 EngineDefaultFlags = 0xFFFFFFFF;

// A pose with just a position chosen. Tests that need an orientation or a yaw rate set it on the
// returned value.
Movement at(const glm::vec3& position)
{
    return Movement(position, glm::vec3(0.0f), 0.0f);
}

// Each test gets a fresh game logic with the track of seed 42, and builds graphic objects on its
// chunks, players, bonuses and mines. The scene comes from a static engine that this fixture does
// not rebuild, so the objects have to free their engine names when they are destroyed.
class SceneObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Animations are asked for by kind name, so the kinds are registered before a test creates
        // its first object.
        AnimationFactory::registerAll();
        logic.generateTrack(42);
    }
    void TearDown() override { AnimationFactory::releaseAll(); }

    // The result is dereferenced unchecked, so the id must belong to a chunk of the generated
    // track.
    TrackChunk& chunk(int id) { return *logic.getTrack()->getChunk(id); }
    Ogre::SceneManager* scene() { return HeadlessEngine::scene(); }
    bool nodeExists(const std::string& name) { return scene()->hasSceneNode(name); }
    // Looks in the "Models" resource group alone; a mesh of that name in another group would not
    // be found.
    bool meshExists(const std::string& name) { return Ogre::MeshManager::getSingleton().resourceExists(name, "Models"); }

    GameLogic logic{true, false};
};

TEST_F(SceneObjects, EngineNamesComeFromKindAndId)
{
    {
        // Each object lives in a block of its own and is destroyed at the closing brace. The check
        // of the root node at the end depends on that.
        GraphicTrackChunk road(chunk(7));
        EXPECT_EQ(road.getOuterNode()->getName(), "Node_TrackChunk_7");
        EXPECT_EQ(road.getEntity()->getName(), "Entity_TrackChunk_7");
        EXPECT_EQ(road.getMeshName(), "Chunk_7");
        EXPECT_EQ(road.getLimits()->getOuterNode()->getName(), "Node_TrackLimits_7");
        EXPECT_EQ(road.getLimits()->getEntity()->getName(), "Entity_TrackLimits_7");
        EXPECT_EQ(road.getLimits()->getMeshName(), "Chunk_7_Limits");
    }
    {
        // The id -5 read as an unsigned 32-bit number is 4294967296 - 5 = 4294967291, the number
        // expected in the names below.
        IPlayer* player = logic.getPlayerManager()->addPlayer(-5, "Ann");
        GraphicPlayer ship(logic.getPlayerManager(), "Ann", player->getId());
        EXPECT_EQ(ship.getOuterNode()->getName(), "Node_Player_4294967291") << "ids are written unsigned";
        EXPECT_EQ(ship.getEntity()->getName(), "Entity_Player_4294967291");
        EXPECT_EQ(ship.getEntity()->getMesh()->getName(), "Korvane_Ship.mesh");
        EXPECT_EQ(ship.getNameBillboards()->getName(), "Node_Player_4294967291_BillboardSet");
        EXPECT_EQ(ship.getNameMaterial(), "Node_Player_4294967291_Material_HUDPlayerName");
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(ship.getNameMaterial(), "Scripts"));
    }
    // The ship is gone by now, and the name tag material made for it must have gone with it.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Node_Player_4294967291_Material_HUDPlayerName",
                                                                       "Scripts"));
    {
        // The arguments are the id, the bonus type, the pose and the chunk id.
        IBonus* bonus = logic.getBonusManager()->createBonus(12, 0, at(glm::vec3(0.0f)), 3);
        GraphicBonus object(logic.getBonusManager(), *bonus);
        EXPECT_EQ(object.getOuterNode()->getName(), "Node_Bonus_12");
        EXPECT_EQ(object.getEntity()->getName(), "Entity_Bonus_12");
    }
    {
        logic.getMineManager()->createMine(5, at(glm::vec3(0.0f)), 3);
        // The mine just created is taken from the end of the manager's list.
        GraphicMine object(logic.getMineManager(), *logic.getMineManager()->getMines().back());
        EXPECT_EQ(object.getOuterNode()->getName(), "Node_Mine_5");
        EXPECT_EQ(object.getEntity()->getName(), "Entity_Mine_5");
        EXPECT_EQ(object.getEntity()->getMesh()->getName(), "Mine.mesh");
    }
    {
        Asteroid rock(chunk(2), 0.5f);
        // Asteroids number themselves, so the expected names are built from the id read back.
        // Parent and child carry the same number and differ in the kind part of the name.
        const std::string id = std::to_string(rock.getId());
        EXPECT_EQ(rock.getOuterNode()->getName(), "Node_AsteroidParent_" + id);
        EXPECT_EQ(rock.getEntity(), nullptr);
        EXPECT_EQ(rock.getChild()->getOuterNode()->getName(), "Node_asteroid_" + id);
        EXPECT_EQ(rock.getChild()->getEntity()->getName(), "Entity_asteroid_" + id);
        const std::string mesh = rock.getChild()->getEntity()->getMesh()->getName();
        // Either mesh is accepted, so the test does not depend on which one this asteroid got.
        EXPECT_TRUE(mesh == "asteroid.mesh" || mesh == "asteroid2.mesh") << mesh;
        Asteroid next(chunk(2), 0.5f);
        EXPECT_EQ(next.getId(), rock.getId() + 1) << "one counter for every asteroid";
    }
    {
        ParticleObject explosion(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Explosion", 7.0f);
        const std::string id = std::to_string(explosion.getId());
        EXPECT_EQ(explosion.getOuterNode()->getName(), "Node_Particle_" + id);
        EXPECT_TRUE(scene()->hasParticleSystem("Particles_Explosion_" + id));
    }
    {
        BillboardObject picture(Ogre::Vector3::ZERO, "TVStatic");
        EXPECT_EQ(picture.getBillboards()->getName(), "Billboards_TVStatic_" + std::to_string(picture.getId()));
    }
    // A node left behind by one of the blocks above would still hang under the root and be counted
    // here.
    EXPECT_EQ(scene()->getRootSceneNode()->numChildren(), 0u) << "every object removed its nodes";
}

TEST_F(SceneObjects, AnimationsOfTwoObjectsNeverShareAName)
{
    // Both objects are of the same kind and play the same animation. Ogre's scene manager stores
    // animations by name and refuses a duplicate, so the names must differ per object and per
    // animation.
    TestObject first("Bonus", 1);
    TestObject second("Bonus", 2);
    first.addAnimation("BonusLoop");
    second.addAnimation("BonusLoop");
    first.addAnimation("BonusLoop");
    first.update(0.1f);
    second.update(0.1f);
    ASSERT_EQ(first.getAnimations().size(), 2u);
    EXPECT_NE(first.getAnimations()[0]->getAnimationName(), second.getAnimations()[0]->getAnimationName());
    EXPECT_EQ(first.getAnimations()[0]->getId(), 0u);
    EXPECT_EQ(first.getAnimations()[1]->getId(), 1u) << "consecutive ids for the same kind";
    // Two animations of the first object and one of the second, all registered side by side in the
    // scene.
    EXPECT_EQ(scene()->getAnimations().size(), 3u);
}

TEST_F(SceneObjects, ChunkMeshesHaveTheCountsOfTheirGeometry)
{
    const TrackChunk& source = chunk(4);
    GraphicTrackChunk road(chunk(4));
    const float r = source.getGenerationInfo().bounds.radius;

    Ogre::MeshPtr mesh = road.getEntity()->getMesh();
    ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
    EXPECT_EQ(mesh->sharedVertexData->vertexCount, source.getGeometry().positions.size());
    // Each triangle of the source geometry becomes three indices.
    EXPECT_EQ(mesh->getSubMesh(0)->indexData->indexCount, 3 * source.getGeometry().triangles.size());
    EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), "TrackMaterial");
    EXPECT_FLOAT_EQ(mesh->getBoundingSphereRadius(), r);
    // The box has to reach r to both sides of the chunk's own origin on each axis, because the
    // vertices are stored relative to the chunk's offset.
    EXPECT_TRUE(mesh->getBounds().contains(Ogre::AxisAlignedBox(-r, -r, -r, r, r, r)));

    // Position, normal and texture coordinate each in their own buffer.
    const Ogre::VertexBufferBinding* binding = mesh->sharedVertexData->vertexBufferBinding;
    ASSERT_EQ(binding->getBufferCount(), 3u);
    // The last vertex is compared because a wrong stride or a buffer filled too short shows there,
    // while vertex 0 would still match.
    const size_t last = source.getGeometry().positions.size() - 1;
    float position[3];
    // A position is three 4-byte floats, so vertex 10 would start at byte 120.
    binding->getBuffer(0)->readData(last * 12, 12, position);
    EXPECT_EQ(glm::vec3(position[0], position[1], position[2]), source.getGeometry().positions[last]);
    float uv[2];
    // A texture coordinate is two 4-byte floats, so vertex 10 would start at byte 80. Buffer 2
    // holds them, after positions and normals.
    binding->getBuffer(2)->readData(last * 8, 8, uv);
    EXPECT_EQ(glm::vec2(uv[0], uv[1]), source.getGeometry().textureCoordinates[last]);

    Ogre::MeshPtr tube = road.getLimits()->getEntity()->getMesh();
    // Thirty steps along the chunk and thirty around it need 31 vertices each way, as both end
    // rings are present and the seam vertex is stored twice.
    EXPECT_EQ(tube->sharedVertexData->vertexCount, 31u * 31u);
    // 30 by 30 quads of two triangles with three indices each make 5400 indices.
    EXPECT_EQ(tube->getSubMesh(0)->indexData->indexCount, 3u * 2u * 30u * 30u);
    EXPECT_EQ(tube->getSubMesh(0)->getMaterialName(), "TrackLimitsMaterial");
    EXPECT_FLOAT_EQ(tube->getBoundingSphereRadius(), r);

    // The node carries the chunk's offset, which puts the locally stored vertices at their place
    // in the world.
    EXPECT_TRUE(road.getOuterNode()->getPosition().positionEquals(
        Ogre::Vector3(source.getOffset().x, source.getOffset().y, source.getOffset().z)));
    EXPECT_EQ(road.getLimits()->getOuterNode()->getParentSceneNode(), road.getNode())
        << "the tube shares the chunk's placement and animations";
}

TEST_F(SceneObjects, TheLimitsTubeRingsTheCentreLine)
{
    const TrackChunk& source = chunk(9);
    const TrackChunkGeometry tube = makeTrackLimitsGeometry(source);
    // The tube's radius is six tenths of the chunk's bounding radius.
    const float radius = source.getGenerationInfo().bounds.radius * 0.6f;
    ASSERT_EQ(tube.positions.size(), 961u);
    ASSERT_EQ(tube.triangles.size(), 1800u);
    EXPECT_EQ(tube.subdivisions, 30u);
    // Samples four of the 31 rings: the first, the last and two between them.
    for (unsigned i = 0; i <= 30; i += 10)
    {
        // The parameter runs from 0 to 1 along the chunk. Subtracting the offset brings the centre
        // into the local space of the tube's vertices.
        const glm::vec3 centre = source.transformAt(i / 30.0f).position - source.getOffset();
        for (unsigned j = 0; j <= 30; ++j)
        {
            // Vertices are stored ring by ring, 31 to a ring: vertex 5 of ring 10 is number 315.
            const unsigned v = i * 31 + j;
            EXPECT_NEAR(glm::length(tube.positions[v] - centre), radius, 1e-3f * radius);
            // The normals are not of unit length: they are as long as the tube's radius.
            EXPECT_NEAR(glm::length(tube.normals[v]), radius, 1e-3f * radius);
            // The texture repeats ten times along the chunk, so ring 10 has 3.33 and ring 30 has
            // 10.
            EXPECT_FLOAT_EQ(tube.textureCoordinates[v].x, i / 30.0f * 10.0f);
        }
        // The seam: the ring's last vertex repeats its first, texture wrapped.
        EXPECT_LT(glm::length(tube.positions[i * 31 + 30] - tube.positions[i * 31]), 1e-3f);
        EXPECT_FLOAT_EQ(tube.textureCoordinates[i * 31].y, 0.0f);
        // Around the ring the coordinate ends on a whole number, so a repeating texture meets
        // itself at the seam without a jump.
        EXPECT_FLOAT_EQ(tube.textureCoordinates[i * 31 + 30].y, 10.0f);
    }
    // The first quad has vertices 0 and 1 on the first ring and 31 and 32 on the second. Its two
    // triangles share the edge from 1 to 31.
    EXPECT_EQ(tube.triangles[0], glm::uvec3(0, 1, 31));
    EXPECT_EQ(tube.triangles[1], glm::uvec3(31, 1, 32));
}

TEST_F(SceneObjects, VisibilityCascadesAndFlagsReachEveryPart)
{
    GraphicTrackChunk road(chunk(5));
    EXPECT_FALSE(road.isVisible()) << "a chunk is hidden until revealed";
    EXPECT_FALSE(road.getEntity()->isVisible());
    EXPECT_FALSE(road.getLimits()->getEntity()->isVisible());
    EXPECT_EQ(road.getEntity()->getVisibilityFlags(), 1u);
    EXPECT_EQ(road.getLimits()->getEntity()->getVisibilityFlags(), 1u);
    // The tube is hidden by a call of its own, so the show below must reach it through the chunk.
    road.getLimits()->hide();
    road.show();
    EXPECT_TRUE(road.getEntity()->isVisible());
    EXPECT_TRUE(road.getLimits()->getEntity()->isVisible()) << "showing the chunk shows its tube";
    // The new value replaces the old one: bit 1, set until now, is not part of 6.
    road.setVisibilityFlags(6);
    EXPECT_EQ(road.getEntity()->getVisibilityFlags(), 6u);
    EXPECT_EQ(road.getLimits()->getEntity()->getVisibilityFlags(), 6u);

    IPlayer* player = logic.getPlayerManager()->addPlayer("Ann");
    GraphicPlayer ship(logic.getPlayerManager(), "Ann", player->getId());
    EXPECT_EQ(ship.getEntity()->getVisibilityFlags(), 1u);
    EXPECT_EQ(ship.getNameBillboards()->getVisibilityFlags(), EngineDefaultFlags);
    // The name tag has flags of its own, set before the ship's. The later call for the ship must
    // leave the tag at 28, so a tag can be shown to other viewports than the hull.
    ship.setNameTagVisibilityFlags(28);
    ship.setVisibilityFlags(2);
    EXPECT_EQ(ship.getNameBillboards()->getVisibilityFlags(), 28u);
    EXPECT_EQ(ship.getEntity()->getVisibilityFlags(), 2u);

    IBonus* bonus = logic.getBonusManager()->createBonus(1, 3, at(glm::vec3(0.0f)), 2);
    GraphicBonus pickUp(logic.getBonusManager(), *bonus);
    // A new bonus starts hidden like a chunk, whereas the mine below is visible from the start.
    EXPECT_FALSE(pickUp.isVisible());
    logic.getMineManager()->createMine(1, at(glm::vec3(0.0f)), 2);
    GraphicMine mine(logic.getMineManager(), *logic.getMineManager()->getMines().back());
    EXPECT_TRUE(mine.isVisible());
    EXPECT_TRUE(mine.getEntity()->isVisible());

    Asteroid rock(chunk(5), 0.25f);
    rock.setVisibilityFlags(4);
    // The parent has no entity to carry the flags, so they have to arrive at the child's.
    EXPECT_EQ(rock.getChild()->getEntity()->getVisibilityFlags(), 4u);
    rock.hide();
    EXPECT_FALSE(rock.getChild()->getEntity()->isVisible());

    BillboardObject picture(Ogre::Vector3::ZERO, "TVStatic");
    EXPECT_EQ(picture.getBillboards()->getVisibilityFlags(), EngineDefaultFlags);
    picture.setVisibilityFlags(32);
    EXPECT_EQ(picture.getBillboards()->getVisibilityFlags(), 32u);
}

TEST_F(SceneObjects, BonusesUseTheirCategorysMeshAndStandAboveTheirPoint)
{
    struct Case
    {
        int type;
        const char* mesh;
    };
    // Types and meshes do not match one to one: types 1 and 2 share the defence mesh.
    const Case cases[] = {{0, "BonusSpeed.mesh"}, {1, "BonusDefense.mesh"}, {2, "BonusDefense.mesh"},
                          {3, "BonusTrack.mesh"}};
    // The tilt makes the bonus's own up differ from the world's Y axis, so an offset along the
    // wrong one would be noticed. The axis is normalized because angleAxis expects a unit vector.
    const glm::quat tilted = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        Movement pose = at(glm::vec3(10.0f, 20.0f, 30.0f));
        pose.orientation = tilted;
        // Adding the type to 100 gives the four bonuses the distinct ids 100 to 103.
        IBonus* bonus = logic.getBonusManager()->createBonus(100 + c.type, c.type, pose, 6);
        GraphicBonus object(logic.getBonusManager(), *bonus);
        EXPECT_EQ(object.getEntity()->getMesh()->getName(), c.mesh);
        EXPECT_EQ(object.getChunkId(), 6);

        // The bonus stands one unit along its own up. Here up is about (-0.209, 0.955, 0.209), so
        // the expected position is about (9.791, 20.955, 30.209).
        const glm::vec3 up = tilted * glm::vec3(0.0f, 1.0f, 0.0f);
        const Ogre::Vector3 expected(10.0f + up.x, 20.0f + up.y, 30.0f + up.z);
        EXPECT_TRUE(object.getOuterNode()->getPosition().positionEquals(expected, 1e-4f));
        // The rightmost factor acts first: the mesh is turned by 180 degrees about Z, then by 90
        // about Y, and then takes the tilt of the pose.
        const Ogre::Quaternion turned = Ogre::Quaternion(tilted.w, tilted.x, tilted.y, tilted.z) *
                                        Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y) *
                                        Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(object.getOuterNode()->getOrientation().Dot(turned)), 1.0f, 1e-4f);
        EXPECT_TRUE(object.getOuterNode()->getScale().positionEquals(Ogre::Vector3(1.8f), 1e-5f));
    }
    // meshFor does not take a bonus type: type 3 has a mesh in the table above, while the argument
    // 3 is out of range here.
    EXPECT_THROW(GraphicBonus::meshFor(3), std::out_of_range);
}

TEST_F(SceneObjects, AShipTakesItsPlayersPoseAndBanksWithItsTurning)
{
    IPlayer* player = logic.getPlayerManager()->addPlayer("Ann");
    GraphicPlayer ship(logic.getPlayerManager(), "Ann", player->getId());
    Movement pose = at(glm::vec3(1.0f, 2.0f, 3.0f));
    pose.orientation = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    pose.yawRate = 0.4f;
    player->setMovement(pose);
    // The pose set on the player reaches the scene node in the ship's update.
    EXPECT_TRUE(ship.update(0.016f));

    EXPECT_TRUE(ship.getOuterNode()->getPosition().positionEquals(Ogre::Vector3(1.0f, 2.0f, 3.0f)));
    // The bank is the yaw rate taken as an angle, 0.4 radians. As the right-hand factor it turns
    // about the ship's own X axis, after which the heading is applied.
    const Ogre::Quaternion expected = Ogre::Quaternion(Ogre::Radian(0.5f), Ogre::Vector3::UNIT_Y) *
                                      Ogre::Quaternion(Ogre::Radian(0.4f), Ogre::Vector3::UNIT_X);
    EXPECT_NEAR(std::abs(ship.getOuterNode()->getOrientation().Dot(expected)), 1.0f, 1e-5f);
    EXPECT_TRUE(ship.getOuterNode()->getScale().positionEquals(Ogre::Vector3(0.9f), 1e-6f));

    // A player the manager no longer knows: the ship stays and is not removed.
    logic.getPlayerManager()->removePlayer(player->getId());
    player->setMovement(at(glm::vec3(50.0f)));
    EXPECT_TRUE(ship.update(0.016f));
    EXPECT_TRUE(ship.getOuterNode()->getPosition().positionEquals(Ogre::Vector3(1.0f, 2.0f, 3.0f)));
}

TEST_F(SceneObjects, AsteroidsFloatInTheRingBesideTheTrack)
{
    const TrackChunk& source = chunk(3);
    const TrackChunkGenerationInfo& info = source.getGenerationInfo();
    // Forty asteroids are made because size and place vary from one to the next. The test checks
    // ranges, not exact values.
    for (int i = 0; i < 40; ++i)
    {
        Asteroid rock(chunk(3), 0.5f);
        const AsteroidChild& child = *rock.getChild();
        const float size = child.getSize();
        // Fatal, because the size enters the distance limits below.
        ASSERT_GE(size, 1.0f);
        ASSERT_LE(size, 20.0f);
        EXPECT_TRUE(child.getOuterNode()->getScale().positionEquals(Ogre::Vector3(size), 1e-4f));
        // A quarter of the sum of both widths is half the mean track width, and the asteroid's
        // size is added to it. With widths of 20 and a size of 5, d is 15 and the offset lies
        // between 16.5 and 52.5.
        const float d = (info.startSection.width + info.endSection.width) * 0.25f + size;
        const Ogre::Vector3 offset = child.getOuterNode()->getPosition();
        EXPECT_FLOAT_EQ(offset.x, 0.0f) << "across the track, in the pivot's plane";
        EXPECT_GE(offset.length(), 1.1f * d - 1e-3f);
        EXPECT_LE(offset.length(), 3.5f * d + 1e-3f);
        // Parent and child each have one animation of their own.
        EXPECT_EQ(child.getAnimations().size(), 1u);
        EXPECT_EQ(rock.getAnimations().size(), 1u);
    }
}

TEST_F(SceneObjects, RemovingAnimationsEndTheirObjectsLife)
{
    TestObject object("Bonus", 4);
    object.addAnimation("BonusLoop");
    object.addAnimation("BonusTaken");
    object.addAnimation("MineCollision");
    // After 0.1 s none of the three animations has ended, so the object lives on.
    EXPECT_TRUE(object.update(0.1f));
    EXPECT_EQ(object.getAnimations().size(), 3u);
    // One ended animation of the removing kind is enough for false, though the other two are still
    // running.
    EXPECT_FALSE(object.update(0.1f)) << "BonusTaken has played its 0.2 s";
    ASSERT_EQ(object.getAnimations().size(), 2u);
    // The finished animation has left the list and the others keep their order, so MineCollision
    // moves from index 2 to 1.
    EXPECT_EQ(object.getAnimations()[1]->getType(), "MineCollision");

    TestObject other("Mine", 5);
    other.addAnimation("MineCollision");
    // Five steps add up to 0.625 s, in which MineCollision ends. The step is an exact binary
    // fraction, so the sum has no rounding error.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(other.update(0.125f));
    EXPECT_TRUE(other.getAnimations().empty()) << "an ended animation that does not remove goes alone";
    // From here the test object's own update asks for removal, although the BonusLoop added next
    // is still running.
    other.keep = false;
    other.addAnimation("BonusLoop");
    EXPECT_FALSE(other.update(0.1f)) << "the object's own update can end it at once";
}

TEST_F(SceneObjects, AnExplosionLastsItsLifetime)
{
    ParticleObject explosion(Ogre::Vector3(1.0f, 2.0f, 3.0f), Ogre::Quaternion::IDENTITY, "Explosion", 7.0f);
    // Thirteen steps make 6.5 s, still short of the lifetime. The fourteenth reaches exactly 7.0
    // s, and reaching it counts as the end.
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(explosion.update(0.5f));
    EXPECT_FALSE(explosion.update(0.5f)) << "7.0 s summed";
    Ogre::ParticleSystem* particles =
        HeadlessEngine::scene()->getParticleSystem("Particles_Explosion_" + std::to_string(explosion.getId()));
    // The particle system is still there after update returned false: the return value reports the
    // end, and the object frees its parts when it is destroyed.
    EXPECT_GT(particles->getNumParticles(), 0u) << "fast-forwarded: under way when first drawn";
}

TEST_F(SceneObjects, ADeletedChunkTakesItsMeshesAndNodesWithIt)
{
    // Created with new so that the test can delete it after update has returned false and look at
    // the engine afterwards.
    auto* road = new GraphicTrackChunk(chunk(8));
    road->addAnimation("ChunkRemoved");
    // The removal animation is still running after 1.0 s and has ended by 1.5 s.
    EXPECT_TRUE(road->update(1.0f));
    EXPECT_FALSE(road->update(0.5f));
    delete road;
    EXPECT_FALSE(nodeExists("Node_TrackChunk_8"));
    EXPECT_FALSE(nodeExists("Node_TrackLimits_8"));
    // Ogre's mesh manager holds meshes by name, apart from the entities that use them, so
    // destroying the entity alone would leave the mesh registered.
    EXPECT_FALSE(meshExists("Chunk_8"));
    EXPECT_FALSE(meshExists("Chunk_8_Limits"));
    EXPECT_FALSE(scene()->hasEntity("Entity_TrackChunk_8"));
    EXPECT_TRUE(scene()->getAnimations().empty());
    // Building the same chunk again would fail on a duplicate name if a node, entity or mesh of
    // the first one were left.
    GraphicTrackChunk again(chunk(8));
    EXPECT_FALSE(again.isVisible()) << "the names are free again";
}
}  // namespace

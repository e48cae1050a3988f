// A race in the real window (Xvfb): seed 42, two autopilot players, loaded
// by the race controller into the game scene and seen from a chase point.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "Debug/DebugDrawer.h"
#include "IGameLogic.h"
#include "Logger/Logger.h"
#include "RaceSceneDriver.h"
#include "Scene/Asteroid.h"
#include "Scene/Game.h"
#include "Scene/GraphicPlayer.h"
#include "Scene/GraphicTrackChunk.h"
#include "Scene/TrackLimits.h"
#include "Scene/VisibilityMasks.h"
#include "Shell/Application.h"
#include "Shell/Window.h"

namespace
{
// The simulated time step handed to the driver for one frame. The frame counts below rest on it:
// 60 frames make one second of race.
const float Frame = 1.0f / 60.0f;

// Each test gets its own application and driver, and drives the race through the driver while it
// reads results from the Ogre scene and the object manager. scene() looks up the manager by name,
// so it can be used only once SetUp has run.
class RaceScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application = std::make_unique<Application>();
        application->createSceneManagers();
        driver = std::make_unique<RaceSceneDriver>(*application);
    }
    void TearDown() override
    {
        // The driver goes first because it was built on a reference to the application.
        driver.reset();
        application.reset();
    }

    Ogre::SceneManager* scene() { return application->root->getSceneManager("GameSceneManager"); }
    ObjectManager& objects() { return driver->game().getObjectManager(); }

    // Declared before the application and the driver, so it is constructed before them and
    // destroyed after them.
    Logger logger{"client", "Korvane"};
    std::unique_ptr<Application> application;
    std::unique_ptr<RaceSceneDriver> driver;
};

TEST_F(RaceScene, ALocalRaceOfTwoAutopilotsFillsTheScene)
{
    driver->loadLocal(42, {"Ann", "Bob"});
    Game& game = driver->game();
    ASSERT_TRUE(game.isReady());

    EXPECT_EQ(objects().count("TrackChunk"), 50u);
    // An ASSERT inside this lambda leaves just the lambda. The remaining chunks are still visited
    // and checked.
    objects().forEach("TrackChunk", [&](IObject& object) {
        auto& chunk = static_cast<GraphicTrackChunk&>(object);
        EXPECT_TRUE(scene()->hasEntity(chunk.getEntity()->getName()));
        ASSERT_NE(chunk.getLimits(), nullptr);
        EXPECT_TRUE(scene()->hasEntity(chunk.getLimits()->getEntity()->getName()));
        EXPECT_EQ(chunk.getLimits()->getEntity()->getMesh()->getNumSubMeshes(), 1u);
    });

    ASSERT_EQ(objects().count("Player"), 2u);
    objects().forEach("Player", [&](IObject& object) {
        auto& ship = static_cast<GraphicPlayer&>(object);
        EXPECT_TRUE(ship.hasNameTexture()) << "the GUI drew the name tag of player " << ship.getId();
        const unsigned local = game.getLocalIndex(static_cast<unsigned>(ship.getId()));
        ASSERT_LT(local, 2u);
        // The mask function counts players from one, the local index from zero: indices 0 and 1
        // ask for masks 1 and 2.
        EXPECT_EQ(ship.getNameBillboards()->getVisibilityFlags(), otherPlayersVisibilityMask(local + 1));
    });

    EXPECT_EQ(objects().count("AsteroidParent"), 150u);
    objects().forEach("AsteroidParent", [&](IObject& object) {
        // The drawn entity belongs to the child, since the parent is a bare pivot without one.
        EXPECT_NE(static_cast<Asteroid&>(object).getChild()->getEntity(), nullptr);
    });

    // Race until bonuses lie on the track and a mine has been dropped.
    driver->chase(game.getPlayerId(1));
    std::size_t bonuses = 0, mines = 0;
    int frame = 0;
    // Stops as soon as both kinds have been seen, or after 9000 frames, which is 150 simulated
    // seconds.
    for (; frame < 60 * 150 && (bonuses == 0 || mines == 0); ++frame)
    {
        driver->frame(Frame);
        // Keeps the highest count so far, because a bonus may be gone again before the first mine
        // appears: counts of 0, 2, 1 leave 2.
        bonuses = std::max(bonuses, objects().count("Bonus"));
        mines = std::max(mines, objects().count("Mine"));
    }
    EXPECT_GT(bonuses, 0u);
    EXPECT_GT(mines, 0u) << "after " << frame << " frames";
    if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOTS"))
        driver->saveScreenshot(std::string(keep) + "/race-running.png");
    EXPECT_TRUE(scene()->hasEntity("Entity_TrackChunk_49"));
}

// Luminance of one pixel of an RGB capture.
int luminance(const std::vector<unsigned char>& rgb, size_t pixel)
{
    // The weights 3, 6 and 1 add up to 10, so the result stays within 0 to 255: white gives 2550 /
    // 10 = 255, pure green 1530 / 10 = 153.
    return (rgb[3 * pixel] * 3 + rgb[3 * pixel + 1] * 6 + rgb[3 * pixel + 2]) / 10;
}

TEST_F(RaceScene, TheChaseViewShowsTheRoad)
{
    driver->loadLocal(42, {"Ann", "Bob"});
    driver->chase(driver->game().getPlayerId(0));
    for (int i = 0; i < 30; ++i)
        driver->frame(Frame, false);

    unsigned width = 0, height = 0;
    const std::vector<unsigned char> withRoad = driver->capture(width, height);
    ASSERT_EQ(width, application->window->getSize().first);
    if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOTS"))
        driver->saveScreenshot(std::string(keep) + "/race-chase.png");

    // No frame is stepped between the two captures, so the hidden chunks are the intended
    // difference between the pictures.
    objects().forEach("TrackChunk", [](IObject& chunk) { chunk.hide(); });
    const std::vector<unsigned char> withoutRoad = driver->capture(width, height);

    // Not blank: the picture has light and dark.
    const size_t pixels = static_cast<size_t>(width) * height;
    // Both start at the opposite end of the range, so the first pixel replaces them.
    int darkest = 255, brightest = 0;
    for (size_t p = 0; p < pixels; ++p)
    {
        darkest = std::min(darkest, luminance(withRoad, p));
        brightest = std::max(brightest, luminance(withRoad, p));
    }
    EXPECT_GT(brightest - darkest, 100);

    // The road: hiding the chunks changes most of the lower half.
    size_t changed = 0;
    // The comparison adds 0 or 1, and differences of up to 8 levels do not count. At 640 by 480
    // the loop covers 153600 pixels, of which more than 61440 must change.
    for (size_t p = pixels / 2; p < pixels; ++p)
        changed += std::abs(luminance(withRoad, p) - luminance(withoutRoad, p)) > 8;
    EXPECT_GT(static_cast<double>(changed) / static_cast<double>(pixels / 2), 0.4)
        << changed << " of " << pixels / 2 << " pixels of the lower half changed";
}

TEST_F(RaceScene, TheScenesMaterialsWorkOnTheLegacyRenderer)
{
    driver->loadLocal(42, {"Ann"});
    const char* materials[] = {"TrackMaterial", "TrackLimitsMaterial", "HUDPlayerName", "debug_draw", "SkyBox",
                               "TVStatic",      "Korvane/ShipBody",    "Korvane/Asteroid"};
    for (const char* name : materials)
    {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
        ASSERT_TRUE(material) << name;
        // Loading compiles the material and sorts out the techniques the renderer supports.
        // Without a supported one, the best technique is null.
        material->load();
        EXPECT_NE(material->getBestTechnique(), nullptr) << name;
    }
    Ogre::MaterialPtr tv = Ogre::MaterialManager::getSingleton().getByName("TVStatic");
    // Comparing with technique 0 rules out a silent fall back to a later, simpler technique.
    EXPECT_EQ(tv->getBestTechnique(), tv->getTechnique(0)) << "the GLSL 1.20 snow compiled";

    // The dead player's picture and the debug shapes render.
    driver->game().addBillboard(glm::vec3(0.0f), "TVStatic", 32);
    DebugDrawer drawer(scene(), 0.5f);
    drawer.toggle();
    drawer.drawSphere(Ogre::Vector3::ZERO, 3.0f, Ogre::ColourValue(0.9f, 0.1f, 0.1f, 0.4f), true);
    drawer.drawTetrahedron(Ogre::Vector3(0, 10, 0), 1.0f, Ogre::ColourValue::White, true);
    drawer.build();
    // Ogre draws an object only if its flags share a bit with the viewport's mask. With every bit
    // set, no object with non-zero flags is filtered out.
    driver->viewport()->setVisibilityMask(0xFFFFFFFF);
    driver->chase(driver->game().getPlayerId(0));
    driver->frame(Frame, false);
    drawer.clear();
    EXPECT_EQ(drawer.getManualObject()->getSections()[0]->getMaterial()->getName(), "debug_draw");
}
}  // namespace

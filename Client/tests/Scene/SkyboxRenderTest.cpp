// The sky in the game's window under Xvfb: the painted faces reach
// the cube map of "DynamicSkyBox", the scene shows them the right way round,
// and a broken "SkyBox" leaves a black sky instead of a crash.
#include <gtest/gtest.h>

#include <Ogre.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RaceSceneDriver.h"
#include "Scene/MemorySkyTarget.h"
#include "Scene/OgreSkyTarget.h"
#include "Scene/Skybox.h"
#include "Shell/Application.h"
#include "TestLog.h"

namespace
{
// The window's picture, 8-bit RGB.
struct Picture
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgb;

    std::uint32_t at(unsigned x, unsigned y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

// The real application in its window, the game scene seen by "GameCamera"
// from the centre of the sky, as a race shows it but without a race.
class SkyScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application = std::make_unique<Application>();
        application->createSceneManagers();
        driver = std::make_unique<RaceSceneDriver>(*application);
        scene = application->root->getSceneManager("GameSceneManager");
        Ogre::Camera* camera = scene->getCamera("GameCamera");
        camera->setNearClipDistance(1);
        camera->setFOVy(Ogre::Degree(60));
        cameraNode = camera->getParentSceneNode();
        cameraNode->setPosition(Ogre::Vector3::ZERO);
    }

    void TearDown() override
    {
        driver.reset();
        application.reset();
    }

    Picture render()
    {
        Picture picture;
        picture.rgb = driver->capture(picture.width, picture.height);
        return picture;
    }

    // Front, back, left, right, up, down, a corner, the edge of front and
    // right (a vertical line through the middle of the view), the edge of
    // front and up (a horizontal one); yaw and pitch from the view along -Z.
    void look(int direction)
    {
        const float yaw[] = {0, 180, 90, -90, 0, 0, 45, -45, 0};
        const float pitch[] = {0, 0, 0, 0, 90, -90, 35, 0, 45};
        cameraNode->setOrientation(Ogre::Quaternion(Ogre::Degree(yaw[direction]), Ogre::Vector3::UNIT_Y) *
                                   Ogre::Quaternion(Ogre::Degree(pitch[direction]), Ogre::Vector3::UNIT_X));
    }

    std::unique_ptr<Application> application;
    std::unique_ptr<RaceSceneDriver> driver;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
};

int brightness(std::uint32_t rgb)
{
    return static_cast<int>(((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255));
}

// Pixels clearly brighter than all their eight neighbours: stars, not the
// smooth clouds and glows around them.
int countStars(const Picture& image)
{
    int stars = 0;
    for (unsigned y = 1; y + 1 < image.height; ++y)
        for (unsigned x = 1; x + 1 < image.width; ++x)
        {
            const int centre = brightness(image.at(x, y));
            bool peak = centre >= 60;
            for (int dy = -1; dy <= 1 && peak; ++dy)
                for (int dx = -1; dx <= 1 && peak; ++dx)
                    peak = (dx == 0 && dy == 0) || brightness(image.at(x + dx, y + dy)) + 30 <= centre;
            stars += peak;
        }
    return stars;
}

// The largest change of one colour channel from a pixel to the next one.
int largestStep(const Picture& image)
{
    int largest = 0;
    for (unsigned y = 0; y + 1 < image.height; ++y)
        for (unsigned x = 0; x + 1 < image.width; ++x)
            for (int shift = 0; shift <= 16; shift += 8)
            {
                const int here = static_cast<int>((image.at(x, y) >> shift) & 255);
                largest = std::max({largest, std::abs(here - static_cast<int>((image.at(x + 1, y) >> shift) & 255)),
                                    std::abs(here - static_cast<int>((image.at(x, y + 1) >> shift) & 255))});
            }
    return largest;
}

int litPixels(const Picture& image)
{
    int lit = 0;
    for (size_t p = 0; p < image.rgb.size(); p += 3)
        lit += image.rgb[p] != 0 || image.rgb[p + 1] != 0 || image.rgb[p + 2] != 0;
    return lit;
}

void paint(Skybox& skybox, unsigned seed, int level)
{
    skybox.prepareSteps(seed, level);
    while (skybox.step())
    {
    }
}

// The six faces of the generated cube map as the engine holds them.
std::uint64_t hashOfTexture()
{
    Ogre::TexturePtr texture =
        Ogre::TextureManager::getSingleton().getByName(OgreSkyTarget::DYNAMIC_TEXTURE, "Scripts");
    std::vector<std::vector<std::uint8_t>> images(SKY_FACE_COUNT);
    SkyFaces faces;
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
    {
        const int i = static_cast<int>(face);
        images[i].resize(SKY_FACE_SIZE * SKY_FACE_SIZE * 4);
        texture->getBuffer(OgreSkyTarget::cubeFace(face), 0)
            ->blitToMemory(Ogre::PixelBox(SKY_FACE_SIZE, SKY_FACE_SIZE, 1, Ogre::PF_A8R8G8B8, images[i].data()));
        faces.data[i] = images[i].data();
        faces.rowBytes[i] = SKY_FACE_SIZE * 4;
    }
    return hashSkyFaces(faces);
}

std::uint64_t hashInMemory(unsigned seed, int level)
{
    auto* target = new MemorySkyTarget();
    Skybox skybox{std::unique_ptr<ISkyTarget>(target)};
    paint(skybox, seed, level);
    return hashSkyFaces(target->getFaces());
}
}  // namespace

TEST_F(SkyScene, DetailedSkyShowsStars)
{
    Skybox skybox;
    paint(skybox, 2024, 2);
    skybox.applyTo(*scene);
    ASSERT_TRUE(scene->isSkyBoxEnabled());
    look(6);
    const Picture image = render();
    if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOTS"))
        driver->saveScreenshot(std::string(keep) + "/sky-detailed.png");
    EXPECT_GT(countStars(image), 100);
    EXPECT_GT(litPixels(image), static_cast<int>(image.width * image.height * 9 / 10))
        << "the nebula lies over the whole view";
}

TEST_F(SkyScene, PaintedTextureHoldsWhatTheSeedPaints)
{
    Skybox skybox;
    paint(skybox, 12345, 1);
    EXPECT_EQ(hashOfTexture(), hashInMemory(12345, 1));
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("DynamicSkyBox"));

    // The next race repaints the same texture; a second sky in the same run
    // finds it instead of making it again.
    paint(skybox, 3, 0);
    EXPECT_EQ(hashOfTexture(), hashInMemory(3, 0));
    Skybox another;
    paint(another, 12345, 1);
    EXPECT_EQ(hashOfTexture(), hashInMemory(12345, 1));
}

TEST_F(SkyScene, StaticSkyShowsSixFaces)
{
    // Six different pictures, each with its stars: a sky of 2-D frames
    // would show the first one all round.
    Skybox skybox;
    skybox.setStatic();
    skybox.applyTo(*scene);
    ASSERT_TRUE(scene->isSkyBoxEnabled());
    std::vector<std::vector<unsigned char>> views;
    for (int direction = 0; direction < 6; ++direction)
    {
        look(direction);
        const Picture view = render();
        if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOTS"))
            driver->saveScreenshot(std::string(keep) + "/sky-static-" + std::to_string(direction) + ".png");
        EXPECT_GT(countStars(view), 10) << "direction " << direction;
        for (const std::vector<unsigned char>& other : views)
            EXPECT_NE(view.rgb, other) << "direction " << direction << ": one picture on two faces";
        views.push_back(view.rgb);
    }
}

TEST_F(SkyScene, FacesMeetAtTheEdges)
{
    // Each pixel painted with the colour of its point of the cube (red x,
    // green y, blue z): where a face meets the next the wrong way round, the
    // colours jump; where the faces join as the cube does, the view is smooth.
    OgreSkyTarget target;
    ASSERT_TRUE(target.createMaterial());
    SkyFaces faces;
    ASSERT_TRUE(target.lockFaces(faces));
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
        for (int r = 0; r < SKY_FACE_SIZE; ++r)
            for (int c = 0; c < SKY_FACE_SIZE; ++c)
            {
                float x, y, z;
                SkyFaces::cubePoint(face, c, r, x, y, z);
                std::uint8_t* p = faces.pixelAt(face, c, r);
                p[0] = static_cast<std::uint8_t>(z * 255.0f);
                p[1] = static_cast<std::uint8_t>(y * 255.0f);
                p[2] = static_cast<std::uint8_t>(x * 255.0f);
                p[3] = 255;
            }
    target.unlockFaces();
    OgreSkyTarget::showSkyBox(*scene, OgreSkyTarget::DYNAMIC_MATERIAL);
    for (int direction = 0; direction < 9; ++direction)
    {
        look(direction);
        EXPECT_LT(largestStep(render()), 6) << "direction " << direction;
    }
}

TEST_F(SkyScene, BrokenSkyBoxMaterialGivesABlackSky)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const struct
    {
        const char* name;
        int frames;  // -1: no material, 0: no texture unit
    } cases[] = {{"missing", -1}, {"no texture unit", 0}, {"six 2-D frames", 6}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        if (materials.getByName("SkyBox", "Scripts"))
            materials.remove("SkyBox", "Scripts");
        if (k.frames >= 0)
        {
            Ogre::Pass* pass = materials.create("SkyBox", "Scripts")->getTechnique(0)->getPass(0);
            if (k.frames > 0)
            {
                Ogre::TextureUnitState* unit = pass->createTextureUnitState();
                for (int i = 0; i < k.frames; ++i)
                    unit->addFrameTextureName("textures/sky_fr.png");
            }
        }
        Skybox skybox;
        paint(skybox, 1, 0);
        EXPECT_EQ(skybox.getMaterialName(), "SkyBox");
        skybox.applyTo(*scene);
        EXPECT_FALSE(scene->isSkyBoxEnabled());
        EXPECT_EQ(litPixels(render()), 0);
    }
    EXPECT_TRUE(TestLog::contains("Sky: the material \"SkyBox\" is missing; no sky can be generated"));
    EXPECT_TRUE(TestLog::contains("Sky: the material \"SkyBox\" has no texture unit; the sky stays black"));
    EXPECT_TRUE(TestLog::contains(
        "Sky: the first texture unit of \"SkyBox\" does not hold the six faces of a cube map; the sky stays black"));
}

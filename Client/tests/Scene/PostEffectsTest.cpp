// The race views' compositors and their filter logics on the real render
// system, under Xvfb.
#include <map>
#include <string>
#include <vector>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "Scene/FilterLogics.h"
#include "Scene/FilterTaps.h"
#include "Scene/GaussianBlurLogic.h"
#include "Scene/HDRLogic.h"
#include "Shell/Application.h"
#include "Shell/Window.h"

namespace
{
// Reads what the filter passes' shaders are given, after the logic's own
// listener (listeners are told in the order they were added).
class ConstantsProbe : public Ogre::CompositorInstance::Listener
{
public:
    // Ogre calls this with the material of a compositor pass, and the pass id keeps the values of
    // different passes apart.
    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override
    {
        Ogre::GpuProgramParametersSharedPtr parameters =
            material->getTechnique(0)->getPass(0)->getFragmentProgramParameters();
        for (const char* name : {"sampleOffsets", "sampleWeights"})
        {
            const Ogre::GpuConstantDefinition* definition = parameters->_findNamedConstantDefinition(name);
            // Passes whose shader lacks one of these constants leave no entry for it.
            if (definition == nullptr)
                continue;
            const float* values = parameters->getFloatPointer(definition->physicalIndex);
            // The length is counted in floats: an array of 15 four-float elements gives 60.
            // Assigning replaces what an earlier setup of the same pass left, so the latest values
            // are kept.
            seen[passId][name].assign(values, values + definition->elementSize * definition->arraySize);
        }
    }

    std::map<Ogre::uint32, std::map<std::string, std::vector<float>>> seen;
};

// The application is built once and shared by all tests of the suite, while each test gets a
// viewport of its own.
class PostEffects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The logger is created before the application and deleted after it, so it exists for the
        // application's whole life. The logics are registered last, once the application has been
        // set up.
        logger = new Logger("client", "Korvane");
        application = new Application();
        application->createSceneManagers();
        logics = registerFilterLogics();
    }
    static void TearDownTestSuite()
    {
        delete application;
        delete logger;
    }

    void SetUp() override
    {
        Ogre::RenderTarget* target = application->root->getRenderTarget("Korvane");
        // Removing the viewports destroys them, the menu's included, so the application's pointer
        // to that one is cleared as well. The new viewport has the default size and covers the
        // whole window.
        target->removeAllViewports();
        application->menuViewport = nullptr;
        Ogre::SceneManager* scene = application->root->getSceneManager("GameSceneManager");
        viewport = target->addViewport(scene->getCamera("GameCamera"));
    }
    void TearDown() override
    {
        // Compositors attached to a viewport go with it. Tests may therefore leave an effect in
        // place and the next one still starts with no instances.
        application->root->getRenderTarget("Korvane")->removeAllViewports();
    }

    static void renderFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            application->window->render();
    }

    static Logger* logger;
    static Application* application;
    static FilterLogics logics;
    Ogre::Viewport* viewport = nullptr;
};

Logger* PostEffects::logger = nullptr;
Application* PostEffects::application = nullptr;
FilterLogics PostEffects::logics{};
}  // namespace

TEST_F(PostEffects, EveryEffectRunsOnTheRenderSystem)
{
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    for (const char* name : {"RadialBlur", "MotionBlur", "Fallen", "Gaussian Blur", "Bloom"})
    {
        // An effect whose shaders do not compile has no supported technique.
        Ogre::CompositorInstance* instance = compositors.addCompositor(viewport, name);
        ASSERT_NE(instance, nullptr) << name;
        // A compositor instance starts out disabled, and its passes do not run until it is
        // enabled.
        instance->setEnabled(true);
        renderFrames(2);
        EXPECT_TRUE(instance->getEnabled()) << name;
        // Taken out again so that the next effect runs alone in the chain.
        compositors.removeCompositor(viewport, name);
    }
}

TEST_F(PostEffects, BlurListenerFillsBothPassesFromTheViewportsSmallerSide)
{
    // Relies on the clean-up after each test: an instance left over from another one would spoil
    // the count of 1 below.
    ASSERT_EQ(logics.blur->instanceCount(), 0u);
    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(viewport, "Gaussian Blur");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(logics.blur->instanceCount(), 1u);
    auto* listener = dynamic_cast<GaussianListener*>(logics.blur->listenerOf(instance));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->getViewportWidth(), 800);
    EXPECT_EQ(listener->getViewportHeight(), 600);

    ConstantsProbe probe;
    // The logic has already attached its listener while the compositor was being added, so the
    // probe comes second and sees the constants filled in.
    instance->addListener(&probe);
    instance->setEnabled(true);
    renderFrames(2);
    // The probe is a local, whereas the instance lives until the viewport is removed, so it has to
    // be detached before it goes out of scope.
    instance->removeListener(&probe);
    const FilterTaps expected = FilterTaps::blur(800, 600);
    // Each tap takes four floats, so index 1 * 4 + 1 is the y part of tap 1: one step of 1/600 on
    // the 800 by 600 window.
    EXPECT_FLOAT_EQ(expected.verticalOffsets[1 * 4 + 1], 1.0f / 600.0f);
    // Pass 700 blurs vertically and 701 horizontally. Indexing the map creates an empty vector for
    // a pass that never ran, which the size checks catch before the loop reads 60 elements (15
    // taps of four floats).
    const std::vector<float>& vertical = probe.seen[700]["sampleOffsets"];
    const std::vector<float>& horizontal = probe.seen[701]["sampleOffsets"];
    const std::vector<float>& weights = probe.seen[701]["sampleWeights"];
    EXPECT_EQ(probe.seen[700]["sampleWeights"], weights);
    ASSERT_EQ(vertical.size(), 60u);
    ASSERT_EQ(horizontal.size(), 60u);
    ASSERT_EQ(weights.size(), 60u);
    for (size_t i = 0; i < 60; ++i)
    {
        EXPECT_FLOAT_EQ(vertical[i], expected.verticalOffsets[i]) << i;
        EXPECT_FLOAT_EQ(horizontal[i], expected.horizontalOffsets[i]) << i;
        EXPECT_FLOAT_EQ(weights[i], expected.weights[i]) << i;
    }
}

TEST_F(PostEffects, BloomListenerStepsByItsOwnTexture)
{
    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(viewport, "Bloom");
    ASSERT_NE(instance, nullptr);
    auto* listener = dynamic_cast<HDRListener*>(logics.bloom->listenerOf(instance));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->getBloomSize(), 256);
    // No frame is rendered here, so the taps must be ready once the compositor has been added.
    // Index 12 is the x part of tap 3, and its offset 3/256 = 0.01171875 comes from the 256
    // texture, not from the 800 pixel window.
    EXPECT_FLOAT_EQ(listener->getTaps().horizontalOffsets[3 * 4], 3.0f / 256.0f);
    EXPECT_FLOAT_EQ(listener->getTaps().weights[3 * 4], 1.25f * FilterTaps::gaussian(3.0f));
}

TEST_F(PostEffects, ListenersGoWithTheirInstancesAndTheirViewports)
{
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    compositors.addCompositor(viewport, "Gaussian Blur");
    compositors.removeCompositor(viewport, "Gaussian Blur");
    EXPECT_EQ(logics.blur->instanceCount(), 0u) << "removed from the chain";

    Ogre::RenderTarget* target = application->root->getRenderTarget("Korvane");
    Ogre::SceneManager* scene = application->root->getSceneManager("GameSceneManager");
    for (int i = 0; i < 4; ++i)
    {
        // The Z order starts at 1 because a render target accepts each order only once and the
        // fixture's viewport holds 0. The remainder picks the column and the integer division the
        // row: i = 1 lands at (0.5, 0), i = 2 at (0, 0.5) and i = 3 at (0.5, 0.5).
        Ogre::Viewport* quarter =
            target->addViewport(scene->getCamera(i == 0 ? "GameCamera2" : "GameCamera" + std::to_string(i + 1)), i + 1,
                                0.5f * (i % 2), 0.5f * (i / 2), 0.5f, 0.5f);
        // Every viewport has its own compositor chain, so the same effect gives four separate
        // instances.
        compositors.addCompositor(quarter, "Gaussian Blur");
    }
    EXPECT_EQ(logics.blur->instanceCount(), 4u);
    // This destroys the fixture's viewport too, so `viewport` must not be used after it.
    target->removeAllViewports();
    EXPECT_EQ(logics.blur->instanceCount(), 0u) << "removed with the viewports";
}

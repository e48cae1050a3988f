#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/MemorySkyTarget.h"
#include "Scene/SkyPainter.h"
#include "Scene/Skybox.h"
#include "ScriptedRandom.h"
#include "TestLog.h"

namespace
{
using Step = Skybox::Step;

// Counts what the sky asks of its target; can refuse the material.
class RecordingTarget : public MemorySkyTarget
{
public:
    explicit RecordingTarget(bool canCreate = true, std::size_t rowSkip = 0)
        : MemorySkyTarget(rowSkip), canCreate(canCreate)
    {
    }
    bool createMaterial() override
    {
        ++creates;
        return canCreate && MemorySkyTarget::createMaterial();
    }
    bool lockFaces(SkyFaces& faces) override
    {
        ++locks;
        return MemorySkyTarget::lockFaces(faces);
    }
    bool canCreate;
    int creates = 0;
    int locks = 0;
};

struct Sky
{
    explicit Sky(unsigned workers = 6, std::size_t rowSkip = 0)
        : target(new RecordingTarget(true, rowSkip)), skybox(std::unique_ptr<ISkyTarget>(target), workers)
    {
    }
    // Runs every step, checking that only the last call reports the end.
    std::uint64_t paint(unsigned seed, int level)
    {
        const int count = skybox.prepareSteps(seed, level);
        for (int i = 1; i < count; ++i)
            EXPECT_TRUE(skybox.step()) << "step " << i << " of " << count;
        EXPECT_FALSE(skybox.step());
        EXPECT_FALSE(target->facesLocked()) << "the last step hands the faces over";
        return hashSkyFaces(target->getFaces());
    }
    RecordingTarget* target;  // owned by skybox
    Skybox skybox;
};

std::vector<Step> expectedPlan(int bright, int nebulae, int halos)
{
    std::vector<Step> plan{Step::Prepare, Step::Stars};
    plan.insert(plan.end(), bright, Step::BrightStar);
    plan.insert(plan.end(), nebulae, Step::Nebula);
    plan.insert(plan.end(), halos, Step::Halo);
    return plan;
}

}  // namespace

TEST(Skybox, PlanFollowsTheSeedAndTheLevel)
{
    // Counts of bright stars, nebulae and halos from an independent WELL512
    // and the planning draws (0.95, 0.5 and 0.25 continuation chances).
    const struct
    {
        unsigned seed;
        int level;
        int bright, nebulae, halos;
    } cases[] = {
        {12345, 0, 2, 0, 1}, {12345, 1, 2, 1, 1}, {12345, 2, 2, 1, 2},
        {7, 2, 4, 5, 2},     {2024, 1, 42, 1, 2}, {42, 0, 19, 0, 1},
    };
    Sky sky;
    for (const auto& k : cases)
    {
        const std::vector<Step> plan = expectedPlan(k.bright, k.nebulae, k.halos);
        EXPECT_EQ(sky.skybox.prepareSteps(k.seed, k.level), static_cast<int>(plan.size()));
        EXPECT_EQ(std::vector<Step>(sky.skybox.getSteps().begin(), sky.skybox.getSteps().end()), plan)
            << "seed " << k.seed << " level " << k.level;
        EXPECT_EQ(sky.skybox.getMaterialName(), "DynamicSkyBox");
    }
    sky.skybox.setStatic();
    EXPECT_TRUE(sky.skybox.getSteps().empty());
    EXPECT_EQ(sky.skybox.getMaterialName(), "SkyBox");
    EXPECT_FALSE(sky.skybox.step());
    EXPECT_EQ(sky.target->locks, 0) << "nothing was painted";
}

TEST(Skybox, PinnedHashesRegressionGuard)
{
    // Pinned from the program itself (not worked out independently): any
    // change to what a seed paints shows here. The cross-build check compares
    // a Debug and an optimised build's paintings of the same seeds.
    const std::uint64_t pinned[] = {0x2e8442d693677a4cull, 0xf1c0b95d97d72347ull, 0xc4fe368857bcd904ull};
    Sky sky;
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(sky.paint(12345, level), pinned[level]) << "level " << level;
    EXPECT_EQ(sky.target->creates, 1) << "the material is made once, for the first generated sky";
}

TEST(Skybox, OneWorkerPaintsWhatSixDoAndSeedsDiffer)
{
    // However the six nebula jobs are scheduled, the faces come out the same.
    Sky six, one(1);
    EXPECT_EQ(six.paint(99, 1), one.paint(99, 1));
    EXPECT_NE(six.paint(1, 0), six.paint(2, 0));
}

TEST(Skybox, RowSkipsOfTheBufferAreLeftAlone)
{
    Sky packed, padded(6, 5);
    EXPECT_EQ(packed.paint(3, 0), padded.paint(3, 0));
}

TEST(Skybox, EveryPixelStaysOpaqueAndStarsAreGrey)
{
    Sky sky;
    sky.skybox.prepareSteps(42, 0);
    sky.skybox.step();  // Prepare
    sky.skybox.step();  // Stars
    const SkyFaces& faces = sky.target->getFaces();
    int stars = 0, notGrey = 0, notOpaque = 0;
    for (SkyFace f = SkyFace::Front; f <= SkyFace::Down; ++f)
        for (int r = 0; r < SKY_FACE_SIZE; ++r)
            for (int c = 0; c < SKY_FACE_SIZE; ++c)
            {
                const std::uint8_t* p = faces.pixelAt(f, c, r);
                notOpaque += p[3] != 255;
                notGrey += p[0] != p[1] || p[1] != p[2];
                stars += p[0] != 0;
            }
    EXPECT_EQ(notOpaque, 0);
    EXPECT_EQ(notGrey, 0);
    // Of 24,576 stars, those with b^3 below 1/255 (b < 0.158) round to
    // black: about 84 %, 20,700, give or take a few dozen.
    EXPECT_GT(stars, 20000);
    EXPECT_LT(stars, 21400);
    sky.skybox.finish();
}

TEST(Skybox, BrightStarAtAnEdgeGlowsOnTheNeighbouringFace)
{
    MemorySkyTarget target;
    SkyFaces faces;
    target.lockFaces(faces);
    SkyPainter::fillBlack(faces);
    // Face 0 (Front), intensity 1.024 (margin 1), centre (1, 501).
    ScriptedRandom random({0, 2147483647, 0, 500});
    SkyPainter::drawBrightStar(faces, random);
    EXPECT_EQ(faces.pixelAt(SkyFace::Front, 1, 501)[0], 255) << "the centre";
    // Two pixels left of the centre: Left's last column; 1.024 / 4^0.5004, about 0.512.
    EXPECT_NEAR(faces.pixelAt(SkyFace::Left, SKY_FACE_SIZE - 1, 501)[0], 130, 1);
    EXPECT_EQ(faces.pixelAt(SkyFace::Left, 0, 501)[0], 0) << "the far side stays dark";
    EXPECT_EQ(faces.pixelAt(SkyFace::Right, SKY_FACE_SIZE - 1, 501)[0], 0);
    target.unlockFaces();
}

TEST(Skybox, NewPlanAbandonsAPaintingInProgress)
{
    Sky sky;
    sky.skybox.prepareSteps(2024, 1);
    sky.skybox.step();  // Prepare: the faces are locked
    sky.skybox.step();
    ASSERT_TRUE(sky.target->facesLocked());

    // A restart mid-painting: the old painting lets go before the new one locks.
    const std::uint64_t restarted = sky.paint(12345, 0);
    Sky fresh;
    EXPECT_EQ(restarted, fresh.paint(12345, 0));

    sky.skybox.prepareSteps(2024, 1);
    sky.skybox.step();
    sky.skybox.finish();  // leaving the race screen
    EXPECT_TRUE(sky.skybox.getSteps().empty());
    EXPECT_FALSE(sky.target->facesLocked());
    sky.skybox.finish();  // nothing pending: nothing happens
    EXPECT_FALSE(sky.skybox.step());

    sky.skybox.prepareSteps(2024, 1);
    sky.skybox.step();
    sky.skybox.setStatic();  // the next race uses the fixed sky
    EXPECT_FALSE(sky.target->facesLocked());
    EXPECT_EQ(sky.skybox.getMaterialName(), "SkyBox");
}

TEST(Skybox, SkyWithoutAMaterialFallsBackToTheStaticOne)
{
    auto* target = new RecordingTarget(false);
    Skybox skybox{std::unique_ptr<ISkyTarget>(target)};
    ASSERT_GT(skybox.prepareSteps(5, 2), 1);
    EXPECT_FALSE(skybox.step()) << "nothing is left to paint";
    EXPECT_EQ(skybox.getMaterialName(), "SkyBox");
    EXPECT_EQ(target->locks, 0);
    EXPECT_TRUE(TestLog::contains("Sky: the generated sky cannot be painted; the race shows the static sky"));

    // The next race tries again.
    skybox.prepareSteps(5, 0);
    target->canCreate = true;
    while (skybox.step())
    {
    }
    EXPECT_EQ(target->creates, 2);
    EXPECT_EQ(skybox.getMaterialName(), "DynamicSkyBox");
}

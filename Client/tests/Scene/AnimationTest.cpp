// The thirteen animation kinds: their key frames from the table of kinds,
// their ends, and the engine objects they leave behind (none).
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "Scene/AAnimation.h"
#include "Scene/AnimationFactory.h"
#include "TestObject.h"

namespace
{
const float Pi = 3.14159265358979f;

// Angles stay in degrees up to the comparison in expectRotation(), so the table can tell 360 from
// 0 although both give the same orientation.
struct Rotation
{
    Ogre::Vector3 axis;
    float degrees;
};

// One kind as the table gives it; empty vectors: the component keeps the
// engine's default (zero, identity, one).
struct Kind
{
    const char* name;
    float duration;
    bool loops;
    bool removes;
    // Seconds from the start, one entry per key frame. The size of this vector is the expected
    // number of key frames; each non-empty vector below needs as many entries, since the test
    // reads them with the same index.
    std::vector<float> times;
    std::vector<Ogre::Vector3> translations;
    std::vector<Rotation> rotations;
    std::vector<float> scales;
};

// Frame i gets i times the step, so the first frame is unturned: steps(Y, 90, 5) gives 0, 90, 180,
// 270 and 360 degrees, a full turn in five frames.
std::vector<Rotation> steps(const Ogre::Vector3& axis, float degreesPerFrame, int frames)
{
    std::vector<Rotation> result;
    for (int i = 0; i < frames; ++i)
        result.push_back({axis, degreesPerFrame * static_cast<float>(i)});
    return result;
}

std::vector<Ogre::Vector3> alongY(std::vector<float> heights)
{
    std::vector<Ogre::Vector3> result;
    for (float h : heights)
        result.emplace_back(0.0f, h, 0.0f);
    return result;
}

const Ogre::Vector3 X = Ogre::Vector3::UNIT_X;
const Ogre::Vector3 Y = Ogre::Vector3::UNIT_Y;
const Ogre::Vector3 Z = Ogre::Vector3::UNIT_Z;

float degrees(float radians)
{
    return radians * 180.0f / Pi;
}

// The mine's wobble: a quarter turn about a Y axis of length 1 / (i + 1).
float wobble(int i)
{
    // Shortening the axis divides the tangent of the half angle, so the swing fades with i:
    // wobble(0) is 45 degrees, wobble(1) about 23.4 and wobble(2) about 15.7. MineCollision
    // alternates the axis between Y and -Y to swing to both sides.
    return degrees(2.0f * std::atan(std::tan(Pi / 8.0f) / static_cast<float>(i + 1)));
}

// Twelve rows; the thirteenth kind, AsteroidLoop, has a test of its own because its duration and
// direction differ from clone to clone. Angles and scales are written per frame as absolute
// values, not as changes from the frame before.
std::vector<Kind> kinds()
{
    // Powers of 1.3, one per frame, shared by the two kinds that spin about Z and grow while they
    // vanish.
    const std::vector<float> spinGrow = {1.0f, 1.3f, 1.69f, 2.197f, 2.8561f};
    return {
        {"BonusCreated", 0.8f, false, false, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {}, steps(Y, 90, 5),
         {0.4f, 0.55f, 0.7f, 0.85f, 1.0f}},
        {"BonusLoop", 2.0f, true, false, {0, 0.5f, 1.0f, 1.5f, 2.0f}, alongY({0, 0.4f, 0, -0.4f, 0}),
         steps(Y, 90, 5), {}},
        {"BonusTaken", 0.2f, false, true, {0, 0.05f, 0.1f, 0.15f, 0.2f}, alongY({0, 0.3f, 0.6f, 0.9f, 1.2f}),
         steps(Y, 90, 5), {1.0f, 0.7f, 0.49f, 0.343f, 0.2401f}},
        {"BonusRemoved", 0.2f, false, true, {0, 0.05f, 0.1f, 0.15f, 0.2f}, {}, steps(Z, 180, 5), spinGrow},
        {"MineCreated", 0.8f, false, false, {0, 0.2f, 0.4f, 0.6f, 0.8f}, {}, {}, {0.4f, 0.55f, 0.7f, 0.85f, 1.0f}},
        {"MineCollision", 0.6f, false, false, {0, 0.15f, 0.3f, 0.45f, 0.6f}, alongY({0, 0.3f, 0.6f, 0.3f, 0}),
         {{Y, 0}, {Y, wobble(0)}, {-Y, wobble(1)}, {Y, wobble(2)}, {Y, 0}}, {}},
        {"MineRemoved", 0.2f, false, true, {0, 0.05f, 0.1f, 0.15f, 0.2f}, {}, steps(Z, 180, 5), spinGrow},
        {"PlayerTakesBonus", 0.5f, false, false, {0, 0.125f, 0.25f, 0.375f, 0.5f}, {}, {},
         {1.0f, 1.3f, 1.69f, 1.3f, 1.0f}},
        {"PlayerUsesBonus", 0.5f, false, false, {0, 0.125f, 0.25f, 0.375f, 0.5f}, {}, steps(X, 90, 5), {}},
        {"PlayerDies", 0.5f, false, true, {0, 0.125f, 0.25f, 0.375f, 0.5f}, {}, steps(Y, 120, 5),
         {1.0f, 1.5f, 2.25f, 3.375f, 5.0625f}},
        {"ChunkAdded", 0.75f, false, false, {0, 0.1875f, 0.375f, 0.5625f},
         {{225, 225, 225}, {150, 150, 150}, {75, 75, 75}, {0, 0, 0}}, {}, {}},
        {"ChunkRemoved", 1.5f, false, true, {0, 0.375f, 0.75f, 1.125f, 1.5f}, {}, steps(X, 90, 5),
         {1.0f, 0.8f, 0.64f, 0.512f, 0.4096f}},
    };
}

// Same rotation, whichever of the two quaternions of it the code built.
void expectRotation(const Ogre::Quaternion& actual, const Rotation& expected)
{
    const Ogre::Quaternion q(Ogre::Degree(expected.degrees), expected.axis);
    // A quaternion and its negative are the same rotation, and their dot product with the expected
    // one is 1 or -1, hence the absolute value. A full turn shows it: 360 degrees gives w = -1,
    // the identity w = 1. The dot product is the cosine of half the angle between the two, so the
    // tolerance lets through an error of about 1.6 degrees.
    EXPECT_NEAR(std::abs(actual.Dot(q)), 1.0f, 1e-4f) << "expected " << expected.degrees << " degrees about "
                                                      << expected.axis << ", got " << actual;
}

// The kinds are registered before each test and released after it, so a test may empty the factory
// itself without harming the next one.
class Animations : public ::testing::Test
{
protected:
    void SetUp() override { AnimationFactory::registerAll(); }
    void TearDown() override { AnimationFactory::releaseAll(); }

    // The factory hands over a raw pointer that the caller owns; the unique_ptr takes it at once.
    // Tests that need an animation not yet started call the factory directly instead.
    std::unique_ptr<AAnimation> started(const char* kind, unsigned id)
    {
        std::unique_ptr<AAnimation> animation(AnimationFactory::createAnimation(kind, id));
        animation->start(object);
        return animation;
    }

    // A member of the fixture, so it is destroyed after the test body's local animations, which
    // are built on its node.
    TestObject object{"Test", 1};
};

TEST_F(Animations, KeyFramesFollowTheTableOfKinds)
{
    for (const Kind& kind : kinds())
    {
        // Names the row in each failure message; without it a failed check in the loop would not
        // tell which kind broke.
        SCOPED_TRACE(kind.name);
        std::unique_ptr<AAnimation> animation = started(kind.name, 0);
        EXPECT_EQ(animation->getType(), kind.name);
        EXPECT_FLOAT_EQ(animation->getDuration(), kind.duration);
        EXPECT_EQ(animation->isLooping(), kind.loops);
        EXPECT_EQ(animation->removesObject(), kind.removes);

        Ogre::NodeAnimationTrack* track = animation->getTrack();
        // An assertion, not an expectation: the loop below indexes the row's vectors by the
        // track's frame count, and a longer track would read past their end.
        ASSERT_EQ(track->getNumKeyFrames(), kind.times.size());
        for (unsigned short i = 0; i < track->getNumKeyFrames(); ++i)
        {
            SCOPED_TRACE(i);
            Ogre::TransformKeyFrame* frame = track->getNodeKeyFrame(i);
            EXPECT_NEAR(frame->getTime(), kind.times[i], 1e-5f);
            const Ogre::Vector3 translation = kind.translations.empty() ? Ogre::Vector3::ZERO : kind.translations[i];
            EXPECT_TRUE(frame->getTranslate().positionEquals(translation, 1e-4f)) << frame->getTranslate();
            // With an angle of 0 the axis does not matter: this stands for the identity.
            expectRotation(frame->getRotation(), kind.rotations.empty() ? Rotation{Y, 0} : kind.rotations[i]);
            const float scale = kind.scales.empty() ? 1.0f : kind.scales[i];
            EXPECT_TRUE(frame->getScale().positionEquals(Ogre::Vector3(scale), 1e-4f)) << frame->getScale();
        }
    }
}

TEST_F(Animations, AsteroidsTurnAFullTurnPerLoopInEitherDirection)
{
    std::vector<float> durations;
    // Eight clones with different ids, enough to compare their durations with each other after the
    // loop.
    for (unsigned id = 0; id < 8; ++id)
    {
        std::unique_ptr<AAnimation> animation = started("AsteroidLoop", id);
        EXPECT_TRUE(animation->isLooping());
        EXPECT_FALSE(animation->removesObject());
        EXPECT_GE(animation->getDuration(), 40.0f);
        EXPECT_LE(animation->getDuration(), 200.0f);
        EXPECT_EQ(animation->getDuration(), std::floor(animation->getDuration())) << "whole seconds";
        durations.push_back(animation->getDuration());

        Ogre::NodeAnimationTrack* track = animation->getTrack();
        ASSERT_EQ(track->getNumKeyFrames(), 5u);
        // The direction is one sign for all frames: frame 0 tells which.
        const Ogre::Quaternion first = track->getNodeKeyFrame(0)->getRotation();
        // Frame 0 is already turned by 90 degrees one way or the other. Against +90 degrees about
        // X the dot product is 1 for the same direction and 0 for the opposite one, so the
        // threshold separates them clearly.
        const float direction = first.Dot(Ogre::Quaternion(Ogre::Degree(90), X)) > 0.99f ? 1.0f : -1.0f;
        for (unsigned short i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(track->getNodeKeyFrame(i)->getTime(), animation->getDuration() * i / 4.0f, 1e-3f);
            // The frames stand at 90, 180, 270, 360 and 450 degrees times the direction. The last
            // is one full turn past the first, so the loop restarts without a jump.
            expectRotation(track->getNodeKeyFrame(i)->getRotation(), {X, direction * 90.0f * (i + 1)});
        }
    }
    // Fails only if all eight durations are equal; some of them may coincide.
    EXPECT_NE(std::count(durations.begin(), durations.end(), durations.front()), 8)
        << "every clone draws its own duration";
}

TEST_F(Animations, NonLoopingKindsEndAtTheirDurationLoopingOnesNever)
{
    std::unique_ptr<AAnimation> dies = started("PlayerDies", 0);
    // update() returns whether the animation still runs, and reaching the duration exactly counts
    // as its end. The steps 0.25, 0.125 and 0.125 are exact in binary, so the sum is 0.5 with no
    // rounding to blur the boundary.
    EXPECT_TRUE(dies->update(0.25f));
    EXPECT_TRUE(dies->update(0.125f));
    EXPECT_FALSE(dies->update(0.125f)) << "0.5 s have elapsed";

    std::unique_ptr<AAnimation> taken = started("BonusTaken", 1);
    EXPECT_TRUE(taken->update(0.1f));
    EXPECT_FALSE(taken->update(0.1f));

    std::unique_ptr<AAnimation> loop = started("BonusLoop", 2);
    // 100 steps of 0.5 s are 50 s, or 25 passes through the 2-second loop.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(loop->update(0.5f));
}

TEST_F(Animations, FactoryClonesWithTheIdAndRefusesUnknownKinds)
{
    // Not started on purpose: type, id, duration and flags must be known before the animation has
    // a node or a track.
    std::unique_ptr<AAnimation> added(AnimationFactory::createAnimation("ChunkAdded", 4));
    EXPECT_EQ(added->getType(), "ChunkAdded");
    EXPECT_EQ(added->getId(), 4u);
    EXPECT_FLOAT_EQ(added->getDuration(), 0.75f);
    EXPECT_FALSE(added->isLooping());
    EXPECT_FALSE(added->removesObject());
    EXPECT_FALSE(added->isStarted());

    // Declared as std::string so that the literals are converted and can be joined into the
    // expected message below.
    for (const std::string kind : {"", "NoSuchKind"})
    {
        try
        {
            AnimationFactory::createAnimation(kind, 0);
            // Reached only if the call returned. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "no exception for '" << kind << "'";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(std::string(e.what()), "AnimationFactory::createAnimation: unknown animation for type '" + kind + "'");
        }
    }
    // After a release even a known kind is refused. TearDown() releases once more, so releasing an
    // empty factory has to work too.
    AnimationFactory::releaseAll();
    EXPECT_THROW(AnimationFactory::createAnimation("ChunkAdded", 0), std::invalid_argument);
}

TEST_F(Animations, StartBuildsOneEngineAnimationAndDeletionLeavesNone)
{
    std::unique_ptr<AAnimation> animation(AnimationFactory::createAnimation("BonusTaken", 2));
    animation->start(object);
    // The second start must not build a second engine animation under the same name; the count
    // below stays at one.
    animation->start(object);
    // Copied before the reset, since the name is still needed to ask the scene once the animation
    // is gone.
    const std::string name = animation->getAnimationName();
    EXPECT_EQ(name, object.getNode()->getName() + "_Animation_BonusTaken_2");
    Ogre::SceneManager* scene = HeadlessEngine::scene();
    EXPECT_TRUE(scene->hasAnimation(name));
    EXPECT_TRUE(scene->hasAnimationState(name));
    // Counts every animation in the scene, so it also fails if something else left one behind.
    EXPECT_EQ(scene->getAnimations().size(), 1u);
    animation.reset();
    EXPECT_FALSE(scene->hasAnimation(name));
    EXPECT_FALSE(scene->hasAnimationState(name));

    // Never started: nothing to remove, nothing removed.
    std::unique_ptr<AAnimation> idle(AnimationFactory::createAnimation("BonusTaken", 3));
    idle.reset();
    EXPECT_TRUE(scene->getAnimations().empty());
}
}  // namespace

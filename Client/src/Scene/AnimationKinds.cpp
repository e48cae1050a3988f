/*
 * Defines the key frames of the animation kinds. Each kind fixes its name, duration and loop flag
 * in its constructor and writes its frames in buildKeyFrames(), which AAnimation::start() calls
 * once per instance. Except in ChunkAdded, the frames have indices 0 to 4 over four divisions, so
 * they reach from the start to the very end of the duration. The engine applies them relative to
 * the inner node's initial state, so the outer node's placement is not affected.
 */
#include "AnimationKinds.h"

#include <cstdlib>

#include <OgreKeyFrame.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/random.hpp>

#include "AAnimation.h"
#include "GlmOgre.h"

// Rotations are built step by step: a frame holds the product of the
// steps before it. A step is the normalised glm rotation, so an axis that
// is not of unit length shrinks the angle (the mine's wobble relies on it).
namespace
{
const float Pi = glm::pi<float>();
const glm::vec3 AxisX(1.0f, 0.0f, 0.0f);
const glm::vec3 AxisY(0.0f, 1.0f, 0.0f);
const glm::vec3 AxisZ(0.0f, 0.0f, 1.0f);

Ogre::Quaternion rotationStep(float angle, const glm::vec3& axis)
{
    return toOgre(glm::normalize(glm::angleAxis(angle, axis)));
}

Ogre::Vector3 uniform(float scale)
{
    return Ogre::Vector3(scale, scale, scale);
}

// Implements clone() once for the kinds. Kind is the deriving class itself and must be
// constructible from an id alone. A clone runs that constructor afresh and copies no state from
// the prototype, so a value drawn at random there differs between clones.
template <class Kind>
class AnimationKind : public AAnimation
{
public:
    using AAnimation::AAnimation;
    AAnimation* clone(unsigned id) const override { return new Kind(id); }
};

// Base of the kinds that take their object with them: AGraphicObjectBase::update() returns false
// once one of them has ended.
template <class Kind>
class RemovingAnimationKind : public AnimationKind<Kind>
{
public:
    using AnimationKind<Kind>::AnimationKind;
    bool removesObject() const override { return true; }

protected:
    // Five frames a quarter of the duration apart, each turned by `step`,
    // scaled by `factor` and raised by `rise` from the one before.
    void spinAndScale(const Ogre::Quaternion& step, float factor, float rise = 0.0f)
    {
        // Rotation and scale are stepped after each frame is written, so frame 0 shows the object
        // unchanged and frame 4 carries four steps.
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        float scale = 1.0f;
        for (unsigned i = 0; i < 5; ++i)
        {
            // The base depends on the template parameter, so keyFrame() is found only through
            // this->.
            Ogre::TransformKeyFrame* frame = this->keyFrame(i, 4);
            frame->setTranslate(Ogre::Vector3(0.0f, rise * static_cast<float>(i), 0.0f));
            frame->setRotation(rotation);
            frame->setScale(uniform(scale));
            rotation = rotation * step;
            scale *= factor;
        }
    }
};

class BonusCreated : public AnimationKind<BonusCreated>
{
public:
    explicit BonusCreated(unsigned id) : AnimationKind("BonusCreated", id, 0.8f, false) {}

protected:
    void buildKeyFrames() override
    {
        const Ogre::Quaternion step = rotationStep(Pi / 2.0f, AxisY);
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        // Starts at 0.4 and gains 0.15 per frame, reaching full size, 1.0, in frame 4 together
        // with the end of one full turn.
        float scale = 1.0f - 0.15f * 4.0f;
        for (unsigned i = 0; i < 5; ++i)
        {
            Ogre::TransformKeyFrame* frame = keyFrame(i, 4);
            frame->setRotation(rotation);
            frame->setScale(uniform(scale));
            rotation = rotation * step;
            scale += 0.15f;
        }
    }
};

class BonusLoop : public AnimationKind<BonusLoop>
{
public:
    explicit BonusLoop(unsigned id) : AnimationKind("BonusLoop", id, 2.0f, true) {}

protected:
    void buildKeyFrames() override
    {
        const Ogre::Quaternion step = rotationStep(Pi / 2.0f, AxisY);
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        float height = 0.0f;
        for (unsigned i = 0; i < 5; ++i)
        {
            Ogre::TransformKeyFrame* frame = keyFrame(i, 4);
            frame->setTranslate(Ogre::Vector3(0.0f, height, 0.0f));
            frame->setRotation(rotation);
            // The steps go up, down, down, up, which gives heights 0, 0.4, 0, -0.4, 0. The last
            // frame thus matches the first, and the loop closes without a jump.
            height += ((i + 1) / 2) % 2 == 0 ? 0.4f : -0.4f;
            rotation = rotation * step;
        }
    }
};

// Spins about Z by half a turn per frame while growing by 1.3 per frame.
template <class Kind>
class SpinAndGrow : public RemovingAnimationKind<Kind>
{
public:
    using RemovingAnimationKind<Kind>::RemovingAnimationKind;

protected:
    void buildKeyFrames() override
    {
        // Four half turns make two full ones, and the last frame has scale 1.3^4, about 2.86.
        this->spinAndScale(rotationStep(Pi, AxisZ), 1.3f);
    }
};

class BonusRemoved : public SpinAndGrow<BonusRemoved>
{
public:
    explicit BonusRemoved(unsigned id) : SpinAndGrow("BonusRemoved", id, 0.2f, false) {}
};

class MineRemoved : public SpinAndGrow<MineRemoved>
{
public:
    explicit MineRemoved(unsigned id) : SpinAndGrow("MineRemoved", id, 0.2f, false) {}
};

class BonusTaken : public RemovingAnimationKind<BonusTaken>
{
public:
    explicit BonusTaken(unsigned id) : RemovingAnimationKind("BonusTaken", id, 0.2f, false) {}

protected:
    void buildKeyFrames() override
    {
        // One full turn while shrinking to 0.7^4, about 0.24, and rising to 4 * 0.3 = 1.2.
        spinAndScale(rotationStep(Pi / 2.0f, AxisY), 0.7f, 0.3f);
    }
};

class MineCreated : public AnimationKind<MineCreated>
{
public:
    explicit MineCreated(unsigned id) : AnimationKind("MineCreated", id, 0.8f, false) {}

protected:
    void buildKeyFrames() override
    {
        // Grows as BonusCreated does but without the spin: 0.4, 0.55, 0.7, 0.85, 1.0.
        for (unsigned i = 0; i < 5; ++i)
            keyFrame(i, 4)->setScale(uniform(0.4f + 0.15f * static_cast<float>(i)));
    }
};

class MineCollision : public AnimationKind<MineCollision>
{
public:
    explicit MineCollision(unsigned id) : AnimationKind("MineCollision", id, 0.6f, false) {}

protected:
    // A hop with a wobble that dies down: each swing is a quarter turn
    // about an ever shorter Y axis, so its normalised angle shrinks.
    void buildKeyFrames() override
    {
        const unsigned frames = 5;
        Ogre::Vector3 translation = Ogre::Vector3::ZERO;
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        for (unsigned i = 0; i < frames - 1; ++i)
        {
            Ogre::TransformKeyFrame* frame = keyFrame(i, frames - 1);
            frame->setTranslate(translation);
            frame->setRotation(rotation);
            // Two steps up, then down: frames 0 to 3 stand at heights 0, 0.3, 0.6 and 0.3.
            translation.y += i < frames / 2 ? 0.3f : -0.3f;
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            // Assigned, not multiplied as in the other kinds, so each angle is measured from rest.
            // With axis lengths 1, 1/2 and 1/3, frames 1 to 3 are turned by about 45, -23 and 16
            // degrees.
            rotation = rotationStep(Pi / 4.0f, glm::vec3(0.0f, sign / static_cast<float>(i + 1), 0.0f));
        }
        // Written apart from the loop, whose rotation would still be a swing away from rest at
        // this point.
        Ogre::TransformKeyFrame* last = keyFrame(frames - 1, frames - 1);
        last->setTranslate(Ogre::Vector3::ZERO);
        last->setRotation(Ogre::Quaternion::IDENTITY);
    }
};

class PlayerUsesBonus : public AnimationKind<PlayerUsesBonus>
{
public:
    explicit PlayerUsesBonus(unsigned id) : AnimationKind("PlayerUsesBonus", id, 0.5f, false) {}

protected:
    void buildKeyFrames() override
    {
        const Ogre::Quaternion step = rotationStep(Pi / 2.0f, AxisX);
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        for (unsigned i = 0; i < 5; ++i)
        {
            keyFrame(i, 4)->setRotation(rotation);
            // Four quarter turns: frame 4 faces as frame 0 does.
            rotation = rotation * step;
        }
    }
};

class PlayerTakesBonus : public AnimationKind<PlayerTakesBonus>
{
public:
    explicit PlayerTakesBonus(unsigned id) : AnimationKind("PlayerTakesBonus", id, 0.5f, false) {}

protected:
    void buildKeyFrames() override
    {
        float scale = 1.0f;
        for (unsigned i = 0; i < 5; ++i)
        {
            keyFrame(i, 4)->setScale(uniform(scale));
            // A pulse that returns to its start: scales 1, 1.3, 1.69, 1.3, 1.
            scale = i < 2 ? scale * 1.3f : scale / 1.3f;
        }
    }
};

class PlayerDies : public RemovingAnimationKind<PlayerDies>
{
public:
    explicit PlayerDies(unsigned id) : RemovingAnimationKind("PlayerDies", id, 0.5f, false) {}

protected:
    void buildKeyFrames() override
    {
        // Steps of 120 degrees add up to one and a third turns, while the scale reaches 1.5^4,
        // about 5.06.
        spinAndScale(rotationStep(Pi * 2.0f / 3.0f, AxisY), 1.5f);
    }
};

class ChunkRemoved : public RemovingAnimationKind<ChunkRemoved>
{
public:
    explicit ChunkRemoved(unsigned id) : RemovingAnimationKind("ChunkRemoved", id, 1.5f, false) {}

protected:
    void buildKeyFrames() override
    {
        // One full turn while shrinking to 0.8^4, about 0.41.
        spinAndScale(rotationStep(Pi / 2.0f, AxisX), 0.8f);
    }
};

class ChunkAdded : public AnimationKind<ChunkAdded>
{
public:
    explicit ChunkAdded(unsigned id) : AnimationKind("ChunkAdded", id, 0.75f, false) {}

protected:
    // Four frames a quarter of the duration apart: the chunk is in place
    // before the animation's end and stays there.
    void buildKeyFrames() override
    {
        // Offsets of 225, 150, 75 and 0 on all three axes, the last at 0.5625 of 0.75. The bound
        // of 4 also keeps the unsigned 3 - i from wrapping.
        for (unsigned i = 0; i < 4; ++i)
            keyFrame(i, 4)->setTranslate(uniform(75.0f * static_cast<float>(3 - i)));
    }
};

class AsteroidLoop : public AnimationKind<AsteroidLoop>
{
public:
    // An integer draw: whole seconds, 40 and 200 both possible.
    explicit AsteroidLoop(unsigned id)
        : AnimationKind("AsteroidLoop", id, static_cast<float>(glm::linearRand(40, 40 * 5)), true)
    {
    }

protected:
    // One full turn per loop; the step comes before each frame, so the
    // last frame meets the first one again a turn later.
    void buildKeyFrames() override
    {
        // Drawn when the animation starts, whereas the duration is drawn when it is cloned; each
        // instance gets its own pair.
        const float direction = std::rand() % 2 != 0 ? -1.0f : 1.0f;
        const Ogre::Quaternion step = rotationStep(Pi / 2.0f * direction, AxisX);
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        for (unsigned i = 0; i < 5; ++i)
        {
            // The frames stand at 90, 180, 270, 360 and 450 degrees, or their negatives.
            rotation = rotation * step;
            keyFrame(i, 4)->setRotation(rotation);
        }
    }
};
}  // namespace

std::vector<AAnimation*> createAnimationPrototypes()
{
    // The factory knows only what is listed here; asking it for another kind throws.
    return {
        new BonusCreated(0),    new BonusLoop(0),       new BonusTaken(0),       new BonusRemoved(0),
        new MineCreated(0),     new MineCollision(0),   new MineRemoved(0),      new PlayerTakesBonus(0),
        new PlayerUsesBonus(0), new PlayerDies(0),      new ChunkAdded(0),       new ChunkRemoved(0),
        new AsteroidLoop(0),
    };
}

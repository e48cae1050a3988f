#pragma once

#include <string>

namespace Ogre
{
class Animation;
class AnimationState;
class NodeAnimationTrack;
class SceneManager;
class TransformKeyFrame;
}
class IObject;

// One canned node animation of a scene object: a kind with a fixed name,
// duration, looping flag and key frames, played by the engine on the
// object's inner node. Instances are made by cloning the prototypes that
// AnimationFactory holds; the object starts, advances and deletes them.
class AAnimation
{
public:
    AAnimation(const std::string& type, unsigned id, float duration, bool loop);
    virtual ~AAnimation();

    AAnimation(const AAnimation&) = delete;
    AAnimation& operator=(const AAnimation&) = delete;

    // False once a non-looping animation has played its duration.
    virtual bool update(float dt);
    // Whether the end of this animation ends its object's life.
    virtual bool removesObject() const;
    // Builds the engine animation on the object's inner node; once.
    virtual void start(IObject& object);
    virtual const std::string& getType() const;
    // A new instance of the same kind with that id.
    virtual AAnimation* clone(unsigned id) const = 0;

    unsigned getId() const { return id; }
    float getDuration() const { return duration; }
    bool isLooping() const { return loop; }
    bool isStarted() const { return started; }
    const std::string& getAnimationName() const { return animationName; }
    Ogre::NodeAnimationTrack* getTrack() const { return track; }

protected:
    virtual void buildKeyFrames() = 0;
    // Key frame `index` of a series whose step is duration / divisions.
    Ogre::TransformKeyFrame* keyFrame(unsigned index, unsigned divisions);

    float duration;
    float elapsed = 0.0f;
    Ogre::NodeAnimationTrack* track = nullptr;

private:
    std::string type;
    unsigned id;
    bool loop;
    bool started = false;
    Ogre::SceneManager* sceneManager = nullptr;
    std::string animationName;
    Ogre::Animation* animation = nullptr;
    Ogre::AnimationState* animationState = nullptr;
};

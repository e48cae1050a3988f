/*
 * Runs one set of key frames through the engine. start() creates the animation, its node track and
 * its state under a single name, then has the subclass fill the track. update() moves the engine's
 * state and a separate elapsed count by the same step, and the count decides when it ends. The
 * destructor undoes start(), and does nothing if that never ran.
 */
#include "AAnimation.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreKeyFrame.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "IObject.h"
#include "ObjectTypes.h"

AAnimation::AAnimation(const std::string& type, unsigned id, float duration, bool loop)
    : duration(duration), type(type), id(id), loop(loop)
{
}

AAnimation::~AAnimation()
{
    if (!started)
        return;
    sceneManager->destroyAnimationState(animationName);
    sceneManager->destroyAnimation(animationName);
}

bool AAnimation::update(float dt)
{
    animationState->addTime(dt);
    elapsed += dt;
    return loop || elapsed < duration;
}

bool AAnimation::removesObject() const
{
    return false;
}

void AAnimation::start(IObject& object)
{
    if (started)
        return;
    sceneManager = Ogre::Root::getSingleton().getSceneManager(GameSceneManagerName);
    Ogre::SceneNode* node = object.getNode();
    // The id keeps two animations of the same kind on one node apart.
    animationName = node->getName() + "_Animation_" + type + "_" + std::to_string(id);

    animation = sceneManager->createAnimation(animationName, duration);
    animation->setInterpolationMode(Ogre::Animation::IM_SPLINE);
    track = animation->createNodeTrack(0, node);

    animationState = sceneManager->createAnimationState(animationName);
    animationState->setEnabled(true);
    animationState->setLoop(loop);

    started = true;
    buildKeyFrames();
}

const std::string& AAnimation::getType() const
{
    return type;
}

Ogre::TransformKeyFrame* AAnimation::keyFrame(unsigned index, unsigned divisions)
{
    // With duration 0.8 and 4 divisions, index 3 lands at 0.6.
    const float time = duration * static_cast<float>(index) / static_cast<float>(divisions);
    return track->createNodeKeyFrame(time);
}

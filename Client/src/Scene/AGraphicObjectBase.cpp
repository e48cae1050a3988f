/*
 * Builds and tears down the nodes and the optional entity of a scene object, and drives its
 * animations. Each update() runs the subclass's onUpdate() first, then starts and advances the
 * animations in the order they were added, and last deletes those that ended. The result only
 * tells the caller whether to keep the object; nothing here deletes the object itself.
 */
#include "AGraphicObjectBase.h"

#include <algorithm>

#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "AAnimation.h"
#include "AnimationFactory.h"
#include "ObjectTypes.h"

namespace
{
// Destroys every movable object below `node`, through the scene manager
// that created the nodes; the nodes themselves stay.
void destroyAttachedObjects(Ogre::SceneNode* node)
{
    Ogre::SceneManager* creator = node->getCreator();
    // A copy, because destroying an object detaches it from the node and would change the map
    // being walked.
    const Ogre::SceneNode::ObjectMap attached = node->getAttachedObjects();
    for (Ogre::MovableObject* object : attached)
        creator->destroyMovableObject(object);
    for (Ogre::Node* child : node->getChildren())
        destroyAttachedObjects(static_cast<Ogre::SceneNode*>(child));
}
}  // namespace

AGraphicObjectBase::AGraphicObjectBase(const std::string& type, std::int32_t id, const std::string& meshName,
                                       Ogre::SceneNode* parentNode)
    : type(type), id(id), parentNode(parentNode)
{
    Ogre::SceneManager* scene = sceneManager();
    Ogre::SceneNode* parent = parentNode != nullptr ? parentNode : scene->getRootSceneNode();
    node = parent->createChildSceneNode(makeName("Node_"), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // Named, unlike the engine's default: the animations' names derive
    // from this node's, and two objects must never share one.
    childNode = node->createChildSceneNode(makeName("Node_") + "_Inner", Ogre::Vector3::ZERO,
                                           Ogre::Quaternion::IDENTITY);
    if (!meshName.empty())
    {
        try
        {
            entity = scene->createEntity(makeName("Entity_"), meshName,
                                         Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        }
        catch (...)
        {
            // The destructor will not run: leave no nodes behind.
            destroyNodes();
            throw;
        }
        childNode->attachObject(entity);
    }
    // A virtual call made here could not reach a subclass's override, so these flags go to the
    // entity alone.
    AGraphicObjectBase::setVisibilityFlags(1);
}

AGraphicObjectBase::~AGraphicObjectBase()
{
    // Animations go before the nodes, because their tracks refer to the inner node.
    for (AAnimation* animation : animations)
        delete animation;
    animations.clear();
    destroyNodes();
}

void AGraphicObjectBase::destroyNodes()
{
    if (node == nullptr)
        return;
    destroyAttachedObjects(node);
    // Must come after the objects are destroyed: this removes nodes only, and what hung on them
    // would stay in the scene manager.
    node->removeAndDestroyAllChildren();
    node->getCreator()->destroySceneNode(node);
    node = nullptr;
    childNode = nullptr;
    entity = nullptr;
}

std::string AGraphicObjectBase::makeName(const std::string& prefix) const
{
    // Id -1 is written as 4294967295.
    return prefix + type + "_" + std::to_string(static_cast<std::uint32_t>(id));
}

Ogre::SceneManager* AGraphicObjectBase::sceneManager()
{
    return Ogre::Root::getSingleton().getSceneManager(GameSceneManagerName);
}

bool AGraphicObjectBase::update(float dt)
{
    // Runs before the loop, so an animation that the subclass adds in onUpdate() starts in this
    // same frame.
    bool keep = onUpdate(dt);
    // Ended animations are collected and erased after the loop, since erasing inside it would
    // invalidate its iterators.
    std::vector<AAnimation*> finished;
    for (AAnimation* animation : animations)
    {
        // Does its work on the first update after the animation was added; later calls return at
        // once.
        animation->start(*this);
        if (animation->update(dt))
            continue;
        finished.push_back(animation);
        if (animation->removesObject())
        {
            keep = false;
            // The object is to be removed, so the animations after this one are not advanced any
            // more.
            break;
        }
    }
    for (AAnimation* animation : finished)
    {
        animations.erase(std::find(animations.begin(), animations.end(), animation));
        delete animation;
    }
    return keep;
}

bool AGraphicObjectBase::onUpdate(float)
{
    return true;
}

void AGraphicObjectBase::addAnimation(const std::string& kind)
{
    const std::int32_t animationId = nextAnimationId++;
    animations.push_back(AnimationFactory::createAnimation(kind, static_cast<unsigned>(animationId)));
}

void AGraphicObjectBase::show()
{
    visible = true;
    node->setVisible(true, true);
}

void AGraphicObjectBase::hide()
{
    visible = false;
    node->setVisible(false, true);
}

void AGraphicObjectBase::setVisibilityFlags(std::uint32_t flags)
{
    if (entity != nullptr)
        entity->setVisibilityFlags(flags);
}

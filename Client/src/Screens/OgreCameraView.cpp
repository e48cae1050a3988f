/*
 * Passes clip distance, compositor and visibility settings on to an Ogre camera and viewport, and
 * moves the camera through the scene node it hangs on.
 */
#include "OgreCameraView.h"

#include <OgreCamera.h>
#include <OgreCompositorManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

OgreCameraView::OgreCameraView(Ogre::Camera* camera, Ogre::Viewport* viewport) : camera(camera), viewport(viewport) {}

void OgreCameraView::setNearClipDistance(float distance)
{
    camera->setNearClipDistance(distance);
}

void OgreCameraView::addCompositor(const std::string& name)
{
    Ogre::CompositorManager::getSingleton().addCompositor(viewport, name);
}

void OgreCameraView::setCompositorEnabled(const std::string& name, bool enabled)
{
    Ogre::CompositorManager::getSingleton().setCompositorEnabled(viewport, name, enabled);
}

void OgreCameraView::setVisibilityMask(unsigned mask)
{
    viewport->setVisibilityMask(mask);
}

void OgreCameraView::setPose(const glm::vec3& position, const glm::quat& orientation)
{
    // Clearing the game scene destroys the camera's node and leaves the
    // camera itself: the next race hangs it on a new one.
    Ogre::SceneNode* node = camera->getParentSceneNode();
    if (node == nullptr)
    {
        // Hung directly on the root, so with an untransformed root the position set below is also
        // the world position.
        node = camera->getSceneManager()->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
    }
    node->setPosition(position.x, position.y, position.z);
    // Ogre takes w first. Both quaternion types are four plain numbers, so a swapped order would
    // compile and turn the camera wrongly.
    node->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
}

/*
 * Gives each new compositor instance a listener with blur taps computed from its viewport's size
 * in pixels.
 */
#include "GaussianBlurLogic.h"

#include <OgreCompositorChain.h>
#include <OgreViewport.h>

void GaussianListener::setViewportSize(int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
    taps = FilterTaps::blur(width, height);
}

Ogre::CompositorInstance::Listener* GaussianBlurLogic::createInstanceListener(Ogre::CompositorInstance* instance)
{
    auto* listener = new GaussianListener();
    Ogre::Viewport* viewport = instance->getChain()->getViewport();
    // Must come before the return: until then the listener's weights are all zero.
    listener->setViewportSize(viewport->getActualWidth(), viewport->getActualHeight());
    return listener;
}

/*
 * Equips each new compositor instance with a listener whose filter taps suit the size of its bloom
 * texture.
 */
#include "HDRLogic.h"

#include <cmath>

#include <OgreCompositionTechnique.h>
#include <OgreCompositorChain.h>
#include <OgreViewport.h>

void HDRListener::setViewportSize(int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void HDRListener::readBloomTexture(Ogre::CompositorInstance* instance)
{
    for (const Ogre::CompositionTechnique::TextureDefinition* definition :
         instance->getTechnique()->getTextureDefinitions())
    {
        if (definition->name != "rt_bloom0")
            continue;
        bloomSize = static_cast<int>(definition->width);
        // A zero width marks a texture sized by the viewport: a factor of 0.25 on 1024 pixels
        // gives 256.
        if (bloomSize == 0)
            bloomSize = static_cast<int>(std::lround(definition->widthFactor * static_cast<float>(viewportWidth)));
        if (bloomSize > 0)
            taps = FilterTaps::bloom(bloomSize);
    }
}

Ogre::CompositorInstance::Listener* HDRLogic::createInstanceListener(Ogre::CompositorInstance* instance)
{
    auto* listener = new HDRListener();
    Ogre::Viewport* viewport = instance->getChain()->getViewport();
    // Must come before the texture is read: with the width still 0, a relative size would come out
    // as 0 and no taps be set.
    listener->setViewportSize(viewport->getActualWidth(), viewport->getActualHeight());
    listener->readBloomTexture(instance);
    return listener;
}

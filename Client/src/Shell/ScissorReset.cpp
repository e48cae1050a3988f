#include "ScissorReset.h"

#include <OgreRenderSystem.h>
#include <OgreRoot.h>

ScissorReset::ScissorReset(Ogre::Root* root) : root(root)
{
    root->addFrameListener(this);
}

ScissorReset::~ScissorReset()
{
    root->removeFrameListener(this);
}

bool ScissorReset::frameStarted(const Ogre::FrameEvent& event)
{
    (void)event;
    // Turning it off resets the box to the selected viewport: before the
    // first frame there is none.
    Ogre::RenderSystem* renderSystem = root->getRenderSystem();
    if (renderSystem->_getViewport() != nullptr)
        renderSystem->setScissorTest(false);
    return true;
}

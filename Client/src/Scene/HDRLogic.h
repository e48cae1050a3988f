#pragma once

#include "FilterListener.h"
#include "ListenerFactoryLogic.h"

// The bloom's constants, from the compositor's own texture "rt_bloom0".
class HDRListener : public FilterListener
{
public:
    void setViewportSize(int width, int height);
    // Reads the width of "rt_bloom0" (a texture sized relative to the
    // viewport counts at its actual width); without one the filter stays
    // at zero weights and adds nothing.
    void readBloomTexture(Ogre::CompositorInstance* instance);

    int getBloomSize() const { return bloomSize; }

private:
    int viewportWidth = 0;
    int viewportHeight = 0;
    int bloomSize = 0;
};

// Registered as "HDR".
class HDRLogic : public ListenerFactoryLogic
{
protected:
    Ogre::CompositorInstance::Listener* createInstanceListener(Ogre::CompositorInstance* instance) override;
};

#pragma once

#include "FilterListener.h"
#include "ListenerFactoryLogic.h"

// The screen blur's constants, from the size of the viewport the instance
// renders to when it is created (a later resize keeps them).
class GaussianListener : public FilterListener
{
public:
    void setViewportSize(int width, int height);

    int getViewportWidth() const { return viewportWidth; }
    int getViewportHeight() const { return viewportHeight; }

private:
    int viewportWidth = 0;
    int viewportHeight = 0;
};

// Registered as "GaussianBlur".
class GaussianBlurLogic : public ListenerFactoryLogic
{
protected:
    Ogre::CompositorInstance::Listener* createInstanceListener(Ogre::CompositorInstance* instance) override;
};

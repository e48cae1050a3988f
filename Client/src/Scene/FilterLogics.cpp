/*
 * Registers each filter's logic under its name on first use and returns the pair; later calls
 * return the same objects.
 */
#include "FilterLogics.h"

#include <OgreCompositorManager.h>

#include "GaussianBlurLogic.h"
#include "HDRLogic.h"

namespace
{
template <typename Logic>
Logic* registeredLogic(const char* name)
{
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!compositors.hasCompositorLogic(name))
        compositors.registerCompositorLogic(name, new Logic());
    // The cast gives null if the name belongs to a logic of another type.
    return dynamic_cast<Logic*>(compositors.getCompositorLogic(name));
}
}  // namespace

FilterLogics registerFilterLogics()
{
    return {registeredLogic<GaussianBlurLogic>("GaussianBlur"), registeredLogic<HDRLogic>("HDR")};
}

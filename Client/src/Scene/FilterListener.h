#pragma once

#include <OgreCompositorInstance.h>

#include "FilterTaps.h"

// Fills the sample offsets and weights of a compositor's two filter passes
// (identifier 700: vertical, 701: horizontal) when the engine sets their
// materials up.
class FilterListener : public Ogre::CompositorInstance::Listener
{
public:
    static constexpr Ogre::uint32 VerticalPass = 700;
    static constexpr Ogre::uint32 HorizontalPass = 701;

    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

    const FilterTaps& getTaps() const { return taps; }

protected:
    FilterTaps taps;
};

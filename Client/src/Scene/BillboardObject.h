/*
 * Declares a scene object that shows one picture and passes visibility flags on to its billboard
 * set, which getBillboards() exposes without handing over ownership.
 */
#pragma once

#include <string>

#include <OgreVector.h>

#include "AGraphicObject.h"

namespace Ogre
{
class BillboardSet;
}

// One camera-facing picture (48 x 28) with a material, at a position.
class BillboardObject : public AGraphicObject<const std::string>
{
public:
    BillboardObject(const Ogre::Vector3& position, const std::string& materialName);

    void setVisibilityFlags(std::uint32_t flags) override;
    Ogre::BillboardSet* getBillboards() const { return billboards; }

private:
    Ogre::BillboardSet* billboards = nullptr;
    static std::int32_t counter;
};

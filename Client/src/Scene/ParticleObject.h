#pragma once

#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "AGraphicObject.h"

// A particle effect from one of the game's particle templates, shown at a
// pose for a limited time and then removed. No simulation object backs it.
class ParticleObject : public AGraphicObject<const std::string>
{
public:
    ParticleObject(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const std::string& templateName,
                   float lifetime);

    float getLifetime() const { return lifetime; }

protected:
    bool onUpdate(float dt) override;

private:
    float lifetime;
    static std::int32_t counter;
};

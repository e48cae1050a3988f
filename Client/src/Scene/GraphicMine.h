#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "AGraphicObject.h"

class IMineManager;
class Mine;

// A mine at its simulated pose, visible from its creation.
class GraphicMine : public AGraphicObject<IMineManager>
{
public:
    GraphicMine(IMineManager* mines, const Mine& mine);

protected:
    bool onUpdate(float dt) override;

private:
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    float radius;
    Ogre::ColourValue debugColour;
};

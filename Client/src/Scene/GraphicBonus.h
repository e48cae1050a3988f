#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "AGraphicObject.h"

class IBonus;
class IBonusManager;

// A bonus lying on the track, one unit above its simulated point along its
// own up axis, in the mesh of its category. Created hidden: it shows when
// the race controller reveals its chunk.
class GraphicBonus : public AGraphicObject<IBonusManager>
{
public:
    GraphicBonus(IBonusManager* bonuses, const IBonus& bonus);

    std::int32_t getChunkId() const { return chunkId; }
    const Ogre::Vector3& getPosition() const { return position; }

    // "Bonus" + category + ".mesh" for a bonus's second code (0 Defense,
    // 1 Speed, 2 Track); std::out_of_range for any other code.
    static std::string meshFor(int secondCode);

protected:
    bool onUpdate(float dt) override;

private:
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    float radius;
    Ogre::ColourValue debugColour;
    std::int32_t chunkId;
};

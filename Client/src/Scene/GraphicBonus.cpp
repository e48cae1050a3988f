/*
 * Fixes a bonus's pose and mesh once, at construction, from the simulated bonus. The per-frame
 * update reads only those stored values, to draw the debug sphere.
 */
#include "GraphicBonus.h"

#include <map>

#include <OgreSceneNode.h>

#include "Debug/DebugDrawer.h"
#include "GlmOgre.h"
#include "IBonus.h"
#include "ObjectTypes.h"

namespace
{
const std::map<int, std::string> Categories = {{0, "Defense"}, {1, "Speed"}, {2, "Track"}};
}  // namespace

std::string GraphicBonus::meshFor(int secondCode)
{
    // An unknown code throws while the base class's arguments are still being worked out, so no
    // scene object is begun.
    return "Bonus" + Categories.at(secondCode) + ".mesh";
}

GraphicBonus::GraphicBonus(IBonusManager* bonuses, const IBonus& bonus)
    : AGraphicObject(ObjectType::Bonus, bonus.getId(), meshFor(bonus.getSecondCode()), bonuses, nullptr),
      radius(IBonus::RADIUS), debugColour(0.9f, 0.1f, 0.1f, 0.4f), chunkId(bonus.getChunkId())
{
    const Movement& movement = bonus.getMovement();
    position = toOgre(movement.position + movement.orientation * glm::vec3(0.0f, 1.0f, 0.0f));
    orientation = toOgre(movement.orientation);

    node->setPosition(position);
    node->setOrientation(orientation);
    // Both turns must follow setOrientation, which would overwrite them. The roll is about the
    // axis the yaw has already turned.
    node->yaw(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Node::TS_LOCAL);
    node->roll(Ogre::Radian(Ogre::Math::PI), Ogre::Node::TS_LOCAL);
    const float scale = radius * 0.6f;
    node->setScale(scale, scale, scale);
    hide();
}

bool GraphicBonus::onUpdate(float)
{
    if (DebugDrawer::isEnabled())
        DebugDrawer::getSingleton().drawSphere(position, radius, debugColour, true);
    return true;
}

/*
 * Copies a mine's pose and radius at construction and places the node from them. Later frames use
 * only the copies, to draw the debug sphere, so movement of the mine after that would not show.
 */
#include "GraphicMine.h"

#include <OgreSceneNode.h>

#include "Debug/DebugDrawer.h"
#include "GlmOgre.h"
#include "Mine.h"
#include "ObjectTypes.h"

GraphicMine::GraphicMine(IMineManager* mines, const Mine& mine)
    : AGraphicObject(ObjectType::Mine, static_cast<std::int32_t>(mine.getId()), "Mine.mesh", mines, nullptr),
      position(toOgre(mine.getMovement().position)),
      orientation(toOgre(mine.getMovement().orientation)),
      radius(Mine::RADIUS),
      debugColour(0.9f, 0.1f, 0.1f, 0.4f)
{
    node->setPosition(position);
    node->setOrientation(orientation);
    // The full radius, where a bonus takes 0.6 of it.
    node->setScale(radius, radius, radius);
}

bool GraphicMine::onUpdate(float)
{
    if (DebugDrawer::isEnabled())
        DebugDrawer::getSingleton().drawSphere(position, radius, debugColour, true);
    return true;
}

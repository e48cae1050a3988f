/*
 * Joins one ship's node to its simulated player and hangs a name billboard on it. The constructor
 * builds the tag, then a private copy of the tag material showing the tag's texture, then the
 * billboard that uses it. Each frame the pose is fetched afresh by id, and the destructor takes
 * the material copy out of the engine again.
 */
#include "GraphicPlayer.h"

#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>

#include "CEGUINameTag.h"
#include "Debug/DebugDrawer.h"
#include "GlmOgre.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "ObjectTypes.h"

namespace
{
const char* const ShipMesh = "Korvane_Ship.mesh";
const char* const TagMaterial = "HUDPlayerName";
}  // namespace

GraphicPlayer::GraphicPlayer(IPlayerManager* players, const std::string& name, std::int32_t id)
    : AGraphicObject(ObjectType::Player, id, ShipMesh, players, nullptr), debugColour(0.1f, 0.1f, 0.9f, 0.4f)
{
    node->setScale(0.9f, 0.9f, 0.9f);
    nameTag = std::make_unique<CEGUINameTag>(name);
    // Needs the tag to exist already, since it reads the tag's texture name.
    createNameMaterial();

    nameBillboards = sceneManager()->createBillboardSet(node->getName() + "_BillboardSet", 20);
    nameBillboards->setDefaultDimensions(10.0f, 10.0f);
    // An empty name means the shared material was missing; the billboard then keeps the engine's
    // default material.
    if (!nameMaterial.empty())
        nameBillboards->setMaterialName(nameMaterial);
    nameBillboards->createBillboard(Ogre::Vector3(0.0f, 3.0f, 0.0f), Ogre::ColourValue::White);
    // On the outer node: the ship's animations do not move the tag.
    node->attachObject(nameBillboards);
}

GraphicPlayer::~GraphicPlayer()
{
    // The material manager holds the copy by name, so it would outlive the ship and clash with a
    // later copy of the same name.
    if (!nameMaterial.empty())
    {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(nameMaterial);
        if (material)
            Ogre::MaterialManager::getSingleton().remove(material);
    }
    nameTag.reset();
}

void GraphicPlayer::createNameMaterial()
{
    Ogre::MaterialPtr original = Ogre::MaterialManager::getSingleton().getByName(TagMaterial);
    if (!original)
    {
        Logger::instance().error("[Scene] Material \"{}\" is missing: name tags are drawn without it", TagMaterial);
        return;
    }
    // Set ahead of the early returns below, so the destructor finds the copy even if it never
    // received a texture. The node's name keeps the copies of different ships apart.
    nameMaterial = node->getName() + "_Material_HUDPlayerName";
    Ogre::MaterialPtr material = original->clone(nameMaterial);
    if (nameTag->getTextureName().empty())
        return;
    Ogre::Technique* technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
    Ogre::Pass* pass = technique != nullptr && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    if (pass == nullptr || pass->getNumTextureUnitStates() == 0)
    {
        Logger::instance().error("[Scene] Material \"{}\" has no texture unit for the name tag", TagMaterial);
        return;
    }
    // Changes this ship's copy only; writing to the shared material would put one name on every
    // ship.
    pass->getTextureUnitState(0)->setTextureName(nameTag->getTextureName(), Ogre::TEX_TYPE_2D);
}

bool GraphicPlayer::hasNameTexture() const
{
    return nameTag && !nameTag->getTextureName().empty();
}

void GraphicPlayer::setNameTagVisibilityFlags(std::uint32_t flags)
{
    nameBillboards->setVisibilityFlags(flags);
}

bool GraphicPlayer::onUpdate(float)
{
    object->applyToPlayer(getId(), [this](IPlayer& player) {
        const Movement& movement = player.getMovement();
        node->setPosition(toOgre(movement.position));
        // Resets the previous frame's bank before the next is applied: a steady yaw rate of 0.5
        // gives a 0.5 radian bank every frame, not a growing roll.
        node->setOrientation(toOgre(movement.orientation));
        // Local x is the direction of travel: the ship banks with its turning.
        node->rotate(Ogre::Vector3::UNIT_X, Ogre::Radian(movement.yawRate), Ogre::Node::TS_LOCAL);

        if (DebugDrawer::isEnabled())
        {
            const float radius = player.getRadius();
            // Skips a second, identical sphere when the player's radius is the plain ship radius.
            if (radius != IPlayer::SHIP_RADIUS)
                DebugDrawer::getSingleton().drawSphere(toOgre(movement.position), radius, debugColour, true);
            DebugDrawer::getSingleton().drawSphere(toOgre(movement.position), IPlayer::SHIP_RADIUS, debugColour, true);
        }
    });
    return true;
}

/*
 * Shows a material on a single billboard attached to the inner node of an object without a mesh. A
 * static counter supplies the ids, so the names of nodes and billboard sets differ between
 * instances. The base destructor destroys the set along with whatever else hangs below the node.
 */
#include "BillboardObject.h"

#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "Logger/Logger.h"
#include "ObjectTypes.h"

std::int32_t BillboardObject::counter = 0;

BillboardObject::BillboardObject(const Ogre::Vector3& position, const std::string& materialName)
    : AGraphicObject(ObjectType::Billboard, counter, "", nullptr, nullptr)
{
    billboards = sceneManager()->createBillboardSet(
        "Billboards_" + materialName + "_" + std::to_string(static_cast<std::uint32_t>(getId())), 20);
    billboards->setDefaultDimensions(48.0f, 28.0f);
    if (Ogre::MaterialManager::getSingleton().resourceExists(materialName, Ogre::RGN_AUTODETECT))
        billboards->setMaterialName(materialName);
    else
        Logger::instance().error("[Scene] Material \"{}\" is missing: the billboard is drawn without it", materialName);
    billboards->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    childNode->attachObject(billboards);
    node->setPosition(position);
    ++counter;
}

void BillboardObject::setVisibilityFlags(std::uint32_t flags)
{
    AGraphicObject::setVisibilityFlags(flags);
    // The base call reaches only an entity, and this object has none.
    billboards->setVisibilityFlags(flags);
}

#pragma once

#include <memory>
#include <string>

#include <OgreColourValue.h>

#include "AGraphicObject.h"

namespace Ogre
{
class BillboardSet;
}
class CEGUINameTag;
class IPlayerManager;

// One racer: the ship mesh, which takes the simulated pose every frame and
// banks with its turning, and a name tag floating above it on a billboard.
// Finds its player by id through the player manager; a player the manager
// no longer knows leaves the ship where it was.
class GraphicPlayer : public AGraphicObject<IPlayerManager>
{
public:
    GraphicPlayer(IPlayerManager* players, const std::string& name, std::int32_t id);
    ~GraphicPlayer() override;

    // The name tag's flags; slot 9 (setVisibilityFlags) reaches the ship only.
    void setNameTagVisibilityFlags(std::uint32_t flags);

    Ogre::BillboardSet* getNameBillboards() const { return nameBillboards; }
    const std::string& getNameMaterial() const { return nameMaterial; }
    bool hasNameTexture() const;

protected:
    bool onUpdate(float dt) override;

private:
    void createNameMaterial();

    Ogre::ColourValue debugColour;
    std::unique_ptr<CEGUINameTag> nameTag;
    Ogre::BillboardSet* nameBillboards = nullptr;
    std::string nameMaterial;
};

/*
 * Turns the anisotropy setting into defaults on Ogre's material manager, which must already exist
 * when this is called.
 */
#include "OgreTextureFiltering.h"

#include <cstdlib>

#include <OgreMaterialManager.h>

#include "Logger/Logger.h"

void applyTextureFiltering(const std::string& anisotropy)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // strtol gives 0 for text without a leading number, so such text fails the range test below
    // just as "0" does.
    const long level = anisotropy != "None" ? std::strtol(anisotropy.c_str(), nullptr, 10) : 0;
    if (level > 0 && level <= 16)
    {
        materials.setDefaultAnisotropy(static_cast<unsigned>(level));
        materials.setDefaultTextureFiltering(Ogre::TFO_ANISOTROPIC);
        return;
    }
    if (anisotropy != "None")
        Logger::instance().error("korvane.cfg: Graphics/AnisotropicFiltering is not a level ('{}'), using none",
                                 anisotropy.substr(0, 32));
    materials.setDefaultTextureFiltering(Ogre::TFO_TRILINEAR);
}

#include "OgreSkyTarget.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "Logger/Logger.h"

const char* const OgreSkyTarget::STATIC_MATERIAL = "SkyBox";
const char* const OgreSkyTarget::DYNAMIC_MATERIAL = "DynamicSkyBox";
const char* const OgreSkyTarget::DYNAMIC_TEXTURE = "DynamicSkyBoxTexture";

namespace
{
// The texture unit that holds the sky's faces, or none.
Ogre::TextureUnitState* faceUnit(const Ogre::MaterialPtr& material)
{
    if (!material || material->getNumTechniques() == 0)
        return nullptr;
    Ogre::Technique* technique = material->getTechnique(0);
    if (technique->getNumPasses() == 0)
        return nullptr;
    Ogre::Pass* pass = technique->getPass(0);
    if (pass->getNumTextureUnitStates() == 0)
        return nullptr;
    return pass->getTextureUnitState(0);
}

// Why the material cannot be a sky box; empty when it can. The engine's
// sky box draws every face from frame 0 of anything but a cube map.
std::string skyMaterialFault(const std::string& name, const Ogre::MaterialPtr& material)
{
    if (!material)
        return "the material \"" + name + "\" is missing";
    Ogre::TextureUnitState* unit = faceUnit(material);
    if (unit == nullptr)
        return "the material \"" + name + "\" has no texture unit";
    if (unit->getTextureType() != Ogre::TEX_TYPE_CUBE_MAP)
        return "the first texture unit of \"" + name + "\" does not hold the six faces of a cube map";
    return "";
}

Ogre::MaterialPtr findMaterial(const std::string& name)
{
    return Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
}

bool isSkyPixelFormat(Ogre::PixelFormat format)
{
    // Blue, green, red, alpha bytes in memory (the same format on a
    // little-endian host).
    return format == Ogre::PF_A8R8G8B8 || format == Ogre::PF_BYTE_BGRA;
}
}  // namespace

OgreSkyTarget::OgreSkyTarget() = default;

OgreSkyTarget::~OgreSkyTarget()
{
    unlockFaces();
}

int OgreSkyTarget::cubeFace(SkyFace face)
{
    // Seen from inside the engine's sky box, each of these faces shows
    // upright and unmirrored, as the sky's faces are painted.
    static const int faces[SKY_FACE_COUNT] = {4, 5, 1, 0, 2, 3};
    return faces[static_cast<int>(face)];
}

bool OgreSkyTarget::createMaterial()
{
    // A sky made earlier in this run (by another Skybox) is painted again.
    Ogre::MaterialPtr clone = findMaterial(DYNAMIC_MATERIAL);
    const Ogre::MaterialPtr source = clone ? clone : findMaterial(STATIC_MATERIAL);
    const std::string fault = skyMaterialFault(clone ? DYNAMIC_MATERIAL : STATIC_MATERIAL, source);
    if (!fault.empty())
    {
        Logger::instance().error("Sky: {}; no sky can be generated", fault);
        return false;
    }
    createTexture(source->getGroup());
    if (!clone)
    {
        clone = source->clone(DYNAMIC_MATERIAL);
        faceUnit(clone)->setTexture(texture);
    }
    return true;
}

void OgreSkyTarget::createTexture(const std::string& group)
{
    // In the material's own group: the only one where it looks for its
    // texture by name.
    Ogre::TextureManager& manager = Ogre::TextureManager::getSingleton();
    texture = manager.getByName(DYNAMIC_TEXTURE, group);
    if (texture && texture->isManuallyLoaded())
        return;
    if (texture)
        manager.remove(texture);
    texture = manager.createManual(DYNAMIC_TEXTURE, group, Ogre::TEX_TYPE_CUBE_MAP, SKY_FACE_SIZE, SKY_FACE_SIZE, 0,
                                   Ogre::PF_A8R8G8B8);
}

bool OgreSkyTarget::lockFaces(SkyFaces& faces)
{
    for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
    {
        const int i = static_cast<int>(face);
        Ogre::HardwarePixelBufferSharedPtr buffer = texture ? texture->getBuffer(cubeFace(face), 0) : nullptr;
        // Another painting of the same texture still holds it.
        if (!buffer || buffer->isLocked())
        {
            Logger::instance().error("Sky: face {} of {} cannot be locked", i, DYNAMIC_TEXTURE);
            unlockFaces();
            return false;
        }
        const Ogre::PixelBox& box =
            buffer->lock(Ogre::Box(0, 0, SKY_FACE_SIZE, SKY_FACE_SIZE), Ogre::HardwareBuffer::HBL_DISCARD);
        buffers[i] = buffer;
        if (!isSkyPixelFormat(box.format) || box.getWidth() != SKY_FACE_SIZE || box.getHeight() != SKY_FACE_SIZE)
        {
            Logger::instance().error("Sky: the faces of {} are not {} x {} images of 4-byte pixels", DYNAMIC_TEXTURE,
                                     SKY_FACE_SIZE, SKY_FACE_SIZE);
            unlockFaces();
            return false;
        }
        faces.data[i] = box.data;
        faces.rowBytes[i] = box.rowPitch * 4;
    }
    return true;
}

void OgreSkyTarget::unlockFaces()
{
    for (Ogre::HardwarePixelBufferSharedPtr& buffer : buffers)
    {
        if (buffer && buffer->isLocked())
            buffer->unlock();
        buffer.reset();
    }
}

bool OgreSkyTarget::facesLocked() const
{
    for (const Ogre::HardwarePixelBufferSharedPtr& buffer : buffers)
        if (buffer)
            return true;
    return false;
}

void OgreSkyTarget::showSkyBox(Ogre::SceneManager& scene, const std::string& name)
{
    const Ogre::MaterialPtr material = findMaterial(name);
    const std::string fault = skyMaterialFault(name, material);
    if (!fault.empty())
    {
        Logger::instance().error("Sky: {}; the sky stays black", fault);
        scene.setSkyBox(false, "");
        return;
    }
    scene.setSkyBox(true, name, 5000, true, Ogre::Quaternion::IDENTITY, material->getGroup());
}

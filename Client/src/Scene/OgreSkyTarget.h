#pragma once

#include <string>

#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

#include "ISkyTarget.h"
#include "SkyFaces.h"

// The generated sky in the engine: the material "DynamicSkyBox", a clone of
// "SkyBox" whose first texture unit shows the manual cube map
// "DynamicSkyBoxTexture", painted through the level-0 pixel buffers of its
// six faces. The engine's sky box takes a cube map only, so the sky's six
// face images are the six faces of one texture.
class OgreSkyTarget : public ISkyTarget
{
public:
    static const char* const STATIC_MATERIAL;
    static const char* const DYNAMIC_MATERIAL;
    static const char* const DYNAMIC_TEXTURE;

    OgreSkyTarget();
    // Unlocks what is still locked; the material and texture stay for the
    // next sky, which finds them by name.
    ~OgreSkyTarget() override;

    bool createMaterial() override;
    bool lockFaces(SkyFaces& faces) override;
    void unlockFaces() override;
    bool facesLocked() const override;

    // The engine's cube face (+X, -X, +Y, -Y, +Z, -Z) that shows a sky face.
    static int cubeFace(SkyFace face);

    // Sets the material as the scene's sky box, or leaves the sky black with a
    // log line when the material is missing or shows no cube map.
    static void showSkyBox(Ogre::SceneManager& scene, const std::string& material);

private:
    void createTexture(const std::string& group);

    Ogre::TexturePtr texture;
    Ogre::HardwarePixelBufferSharedPtr buffers[SKY_FACE_COUNT];
};

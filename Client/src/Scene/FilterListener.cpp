/*
 * Copies the tap constants held by this listener into the fragment program of a filter pass when
 * its material is set up. Passes with another identifier, or without a fragment program that has
 * named parameters, are left alone. notifyMaterialRender() sets nothing, so taps must be filled
 * before the setup call; a later change reaches the shader only at the next one.
 */
#include "FilterListener.h"

#include <OgreGpuProgramParams.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

namespace
{
void setArray(Ogre::GpuProgramParameters& parameters, const char* name, const float* values)
{
    // A shader that does not use a constant has none to set.
    if (parameters._findNamedConstantDefinition(name) != nullptr)
        parameters.setNamedConstant(name, values, FilterTaps::Count, 4);
}
}  // namespace

void FilterListener::notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    if (passId != VerticalPass && passId != HorizontalPass)
        return;
    // Loading compiles the material, which gives getBestTechnique() its supported techniques to
    // choose from.
    material->load();
    Ogre::Technique* technique =
        passId == VerticalPass ? material->getTechnique(0) : material->getBestTechnique(0, nullptr);
    if (technique == nullptr || technique->getNumPasses() == 0)
        return;
    Ogre::Pass* pass = technique->getPass(0);
    if (!pass->hasFragmentProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr parameters = pass->getFragmentProgramParameters();
    if (!parameters || !parameters->hasNamedParameters())
        return;
    const auto& offsets = passId == VerticalPass ? taps.verticalOffsets : taps.horizontalOffsets;
    setArray(*parameters, "sampleOffsets", offsets.data());
    setArray(*parameters, "sampleWeights", taps.weights.data());
}

void FilterListener::notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    (void)passId;
    (void)material;
}

/*
 * Builds a mesh from the chunk's limits geometry, shows it through the base class and removes it
 * by name on destruction.
 */
#include "TrackLimits.h"

#include <OgreEntity.h>

#include "GeometryMesh.h"
#include "ObjectTypes.h"
#include "TrackChunk.h"
#include "TrackLimitsGeometry.h"

namespace
{
std::string buildLimitsMesh(const TrackChunk& chunk)
{
    const std::string name = "Chunk_" + std::to_string(static_cast<unsigned>(chunk.getId())) + "_Limits";
    buildGeometryMesh(makeTrackLimitsGeometry(chunk), name, "TrackLimitsMaterial",
                      chunk.getGenerationInfo().bounds.radius);
    return name;
}
}  // namespace

// The mesh is built while the base constructor's arguments are evaluated, so it exists before the
// base class receives its name.
TrackLimits::TrackLimits(TrackChunk& chunk, Ogre::SceneNode* parent)
    : AGraphicObject(ObjectType::TrackLimits, chunk.getId(), buildLimitsMesh(chunk), &chunk, parent),
      meshName(entity->getMesh()->getName())
{
    entity->setCastShadows(false);
}

TrackLimits::~TrackLimits()
{
    removeGeometryMesh(meshName);
}

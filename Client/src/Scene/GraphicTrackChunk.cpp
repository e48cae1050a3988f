/*
 * Turns a chunk's geometry into an engine mesh named after its id, shows it at the chunk's offset
 * and drives the limits along with it. The mesh must be built before the base class, which takes
 * its name.
 */
#include "GraphicTrackChunk.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "GeometryMesh.h"
#include "GlmOgre.h"
#include "ObjectTypes.h"
#include "TrackChunk.h"
#include "TrackLimits.h"

namespace
{
std::string buildRoadMesh(const TrackChunk& chunk)
{
    const std::string name = "Chunk_" + std::to_string(static_cast<unsigned>(chunk.getId()));
    buildGeometryMesh(chunk.getGeometry(), name, "TrackMaterial", chunk.getGenerationInfo().bounds.radius);
    return name;
}
}  // namespace

GraphicTrackChunk::GraphicTrackChunk(TrackChunk& chunk)
    : AGraphicObject(ObjectType::TrackChunk, chunk.getId(), buildRoadMesh(chunk), &chunk, nullptr),
      meshName(entity->getMesh()->getName())
{
    entity->setCastShadows(false);
    node->setPosition(toOgre(chunk.getOffset()));
    limits = new TrackLimits(chunk, childNode);
    hide();
}

GraphicTrackChunk::~GraphicTrackChunk()
{
    // The limits hang on the base class's child node, so they go here, before the base destructor
    // runs.
    delete limits;
    removeGeometryMesh(meshName);
}

bool GraphicTrackChunk::update(float dt)
{
    const bool keep = AGraphicObject::update(dt);
    // Runs even on the frame whose result asks for deletion.
    if (limits != nullptr)
        limits->update(dt);
    return keep;
}

void GraphicTrackChunk::setVisibilityFlags(std::uint32_t flags)
{
    AGraphicObject::setVisibilityFlags(flags);
    limits->setVisibilityFlags(flags);
}

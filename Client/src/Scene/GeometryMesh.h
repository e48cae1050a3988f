#pragma once

#include <string>

struct TrackChunkGeometry;

// Builds and loads the engine mesh `name` in the "Models" group from a
// chunk-local geometry: one sub-mesh, one static write-only buffer per
// vertex attribute (no shadow copy), 32-bit indices, and bounds that are
// the cube of half-size `radius` whatever the geometry's extent.
void buildGeometryMesh(const TrackChunkGeometry& geometry, const std::string& name, const std::string& material,
                       float radius);
// Drops the mesh from the engine's mesh manager; entities still using it
// keep it alive until they go.
void removeGeometryMesh(const std::string& name);

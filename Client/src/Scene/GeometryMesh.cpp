/*
 * Turns the geometry of a track chunk into a named engine mesh, and removes such a mesh by name.
 * Positions, normals and texture coordinates each get their own vertex buffer, and the triangles
 * fill one index buffer.
 */
#include "GeometryMesh.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include "TrackChunk.h"

namespace
{
// Creation and removal must use the same group, or the removal would not find the mesh.
const char* const MeshGroup = "Models";

template <class Element>
Ogre::HardwareVertexBufferSharedPtr uploadVertices(const std::vector<Element>& values)
{
    Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        sizeof(Element), values.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    buffer->writeData(0, buffer->getSizeInBytes(), values.data(), true);
    return buffer;
}
}  // namespace

void buildGeometryMesh(const TrackChunkGeometry& geometry, const std::string& name, const std::string& material,
                       float radius)
{
    // Any padding in these types would shift the elements, as the declaration below expects
    // tightly packed floats and indices.
    static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::vec2) == 8 && sizeof(glm::uvec3) == 12,
                  "the buffers are filled straight from the geometry's vectors");

    // The name must not be in use in the group, since creating a duplicate throws.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, MeshGroup);
    Ogre::SubMesh* subMesh = mesh->createSubMesh();

    // The count comes from the positions alone, so normals and texture coordinates must have as
    // many entries.
    const std::size_t vertexCount = geometry.positions.size();
    mesh->sharedVertexData = new Ogre::VertexData();
    mesh->sharedVertexData->vertexCount = vertexCount;
    Ogre::VertexDeclaration* declaration = mesh->sharedVertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(1, 0, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(2, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    Ogre::VertexBufferBinding* binding = mesh->sharedVertexData->vertexBufferBinding;
    binding->setBinding(0, uploadVertices(geometry.positions));
    binding->setBinding(1, uploadVertices(geometry.normals));
    binding->setBinding(2, uploadVertices(geometry.textureCoordinates));

    // Each triangle is three 32-bit indices: 100 triangles give 300 indices, or 1200 bytes.
    const std::size_t indexCount = 3 * geometry.triangles.size();
    Ogre::HardwareIndexBufferSharedPtr indices = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, indexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    indices->writeData(0, indices->getSizeInBytes(), geometry.triangles.data(), true);

    subMesh->useSharedVertices = true;
    subMesh->indexData->indexBuffer = indices;
    subMesh->indexData->indexStart = 0;
    subMesh->indexData->indexCount = indexCount;
    subMesh->setMaterialName(material);

    // The engine does not derive bounds for a manual mesh. The radius is measured from the mesh's
    // origin and must reach the farthest vertex, or the mesh may be culled while still in view.
    mesh->_setBounds(Ogre::AxisAlignedBox(-radius, -radius, -radius, radius, radius, radius), true);
    mesh->_setBoundingSphereRadius(radius);
    mesh->load();
}

void removeGeometryMesh(const std::string& name)
{
    // Frees the name for a new mesh; entities that still hold the old one keep it alive through
    // their shared pointer.
    Ogre::MeshManager::getSingleton().remove(name, MeshGroup);
}

/*
 * Mirrors the track's chunks as static bodies in a Bullet world and frees everything it allocated
 * for them. The constructor builds the empty world and addTrack fills it, wrapping each chunk's
 * geometry in a mesh array, a shape and a body. Bullet takes no ownership of these objects, so the
 * lists kept here are what the destructor works from.
 */
#include "BulletContext.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include "Track.h"
#include "TrackChunk.h"

namespace
{
// The world is never stepped; these would run only if it were.
void preTick(btDynamicsWorld* /*world*/, btScalar /*timeStep*/)
{
}

void postTick(btDynamicsWorld* /*world*/, btScalar /*timeStep*/)
{
}
}

BulletContext::BulletContext()
    : _linearDrag(4.0f),
      _quadraticDrag(0.01f),
      _lateralFriction(30.0f),
      _brakeStrength(30.0f),
      _broadphase(nullptr),
      _configuration(nullptr),
      _dispatcher(nullptr),
      _solver(nullptr),
      _world(nullptr),
      _simulatedTime(0.0f),
      _track(nullptr)
{
    (void)_linearDrag;
    (void)_quadraticDrag;
    (void)_lateralFriction;
    (void)_brakeStrength;
    (void)_simulatedTime;
    // The world refers to all four helpers and the dispatcher to the configuration, so they are
    // created first and outlive it.
    _broadphase = new btDbvtBroadphase();
    _configuration = new btDefaultCollisionConfiguration();
    _dispatcher = new btCollisionDispatcher(_configuration);
    btGImpactCollisionAlgorithm::registerAlgorithm(_dispatcher);
    _solver = new btSequentialImpulseConstraintSolver();
    _world = new btDiscreteDynamicsWorld(_dispatcher, _broadphase, _solver, _configuration);
    // The last argument picks the slot: true is called before an internal step, false after it.
    _world->setInternalTickCallback(&preTick, this, true);
    _world->setInternalTickCallback(&postTick, this, false);
}

BulletContext::~BulletContext()
{
    for (btRigidBody* body : _trackBodies)
    {
        // The body leaves the world before its parts are deleted, as the world still refers to it
        // until then.
        _world->removeRigidBody(body);
        delete body->getMotionState();
        delete body->getCollisionShape();
        delete body;
    }
    // The mesh shapes read from these arrays, so the arrays go after the shapes.
    for (btTriangleIndexVertexArray* array : _meshArrays)
        delete array;
    for (PlayerBtInfo& info : _shipBodies)
    {
        _world->removeRigidBody(info.body);
        delete info.body->getMotionState();
        delete info.body->getCollisionShape();
        delete info.body;
    }
    // Reverse order of creation: the world first, then the helpers it uses.
    delete _world;
    delete _solver;
    delete _dispatcher;
    delete _configuration;
    delete _broadphase;
}

namespace
{
// The chunk's triangles as they lie in its geometry: the array points into
// them, it does not copy them. A chunk without triangles gets an array
// with no mesh: a triangle-mesh shape cannot be built over nothing.
btTriangleIndexVertexArray* meshArrayOf(TrackChunkGeometry& geometry)
{
    auto* array = new btTriangleIndexVertexArray();
    if (geometry.triangles.empty() || geometry.positions.empty())
        return array;
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(geometry.triangles.size());
    // Bullet gets the address of the first index and walks on by the stride, 12 bytes for three
    // 32-bit indices. Resizing either vector later would leave the array pointing at freed memory.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(&geometry.triangles[0][0]);
    mesh.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    mesh.m_numVertices = static_cast<int>(geometry.positions.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(&geometry.positions[0][0]);
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    array->addIndexedMesh(mesh, PHY_INTEGER);
    return array;
}
}

void BulletContext::addTrack(Track* track)
{
    _track = track;
    if (track == nullptr)
        return;
    for (TrackChunk* chunk : track->chunks())
    {
        // One static body per chunk, an empty one included, so the bodies
        // and arrays always match the chunks one to one.
        btTriangleIndexVertexArray* array = meshArrayOf(chunk->getGeometry());
        btCollisionShape* shape = nullptr;
        // No indexed mesh means the chunk had no triangles or no positions.
        if (array->getIndexedMeshArray().size() == 0)
            shape = new btEmptyShape();
        else
            shape = new btBvhTriangleMeshShape(array, true, true);

        // Bullet adds the body's origin to each vertex, so the chunk's positions are taken as
        // offsets from the centre of its bounds.
        const glm::vec3& centre = chunk->getGenerationInfo().bounds.centre;
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(centre.x, centre.y, centre.z));
        auto* motionState = new btDefaultMotionState(transform);

        // Zero mass is what makes a body static in Bullet; such a body needs no inertia either.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, motionState, shape, btVector3(0.0f, 0.0f, 0.0f));
        auto* body = new btRigidBody(info);
        _world->addRigidBody(body);

        _trackBodies.push_back(body);
        _meshArrays.push_back(array);
    }
}

int BulletContext::getWorldObjectCount() const
{
    return _world->getNumCollisionObjects();
}

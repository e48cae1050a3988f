#pragma once

#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTriangleIndexVertexArray;
class IPlayer;
class Track;

// A Bullet world holding every chunk of the race's track as a static
// triangle-mesh body. Built and filled, never stepped or queried: the ships
// move by the motion law alone. The bodies point into the chunks' geometry,
// so the context must be destroyed before those chunks.
class BulletContext
{
public:
    struct PlayerBtInfo
    {
        btRigidBody* body;
        IPlayer* player;
    };

    BulletContext();
    ~BulletContext();

    BulletContext(const BulletContext&) = delete;
    BulletContext& operator=(const BulletContext&) = delete;

    // One static body per chunk, newest first; a second call adds beside.
    void addTrack(Track* track);

    std::size_t getTrackBodyCount() const { return _trackBodies.size(); }
    std::size_t getMeshArrayCount() const { return _meshArrays.size(); }
    int getWorldObjectCount() const;

private:
    // Same values as the motion law's coefficients; unused while the world
    // is not stepped.
    float _linearDrag;
    float _quadraticDrag;
    float _lateralFriction;
    float _brakeStrength;

    btBroadphaseInterface* _broadphase;
    btDefaultCollisionConfiguration* _configuration;
    btCollisionDispatcher* _dispatcher;
    btSequentialImpulseConstraintSolver* _solver;
    btDiscreteDynamicsWorld* _world;
    float _simulatedTime;

    std::vector<btRigidBody*> _trackBodies;
    std::vector<PlayerBtInfo> _shipBodies;
    std::vector<btTriangleIndexVertexArray*> _meshArrays;
    Track* _track;
};

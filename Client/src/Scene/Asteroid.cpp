/*
 * Places a rock beside the track as a child of an invisible pivot. The pivot takes the chunk's
 * frame at t, and the rock is offset from it in the local YZ plane. As both inner nodes turn about
 * X, the rock circles the centre line while it also spins.
 */
#include "Asteroid.h"

#include <cmath>
#include <cstdlib>

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <glm/gtc/random.hpp>

#include "GlmOgre.h"
#include "ObjectTypes.h"
#include "TrackChunk.h"

std::int32_t Asteroid::counter = 0;

namespace
{
std::string rockMesh()
{
    return std::rand() % 2 == 0 ? "asteroid2.mesh" : "asteroid.mesh";
}

// A point of the ring between 1.1 and 3.5 times the distance, evenly
// spread over its area.
glm::vec2 ringPoint(float distance)
{
    const float inner = 1.1f * distance;
    glm::vec2 p = glm::diskRand(3.5f * distance);
    // Draws inside the inner circle are repeated, about one in ten: (1.1 / 3.5)^2 is 0.099.
    while (inner * inner > p.x * p.x + p.y * p.y)
        p = glm::diskRand(3.5f * distance);
    return p;
}
}  // namespace

AsteroidChild::AsteroidChild(std::int32_t id, TrackChunk& chunk, Ogre::SceneNode* parent)
    : AGraphicObject(ObjectType::Asteroid, id, rockMesh(), &chunk, parent),
      // Sizes from 1 to 20, evenly spread on a logarithmic scale.
      size(std::exp(glm::linearRand(0.0f, std::log(20.0f))))
{
    const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();
    // Widths 20 and 30 with size 5 give 12.5 + 5 = 17.5, so the rock lies 19.25 to 61.25 away.
    const float distance = (info.startSection.width + info.endSection.width) * 0.25f + size;
    const glm::vec2 p = ringPoint(distance);
    node->setScale(size, size, size);
    node->translate(Ogre::Vector3(0.0f, p.y, p.x));
    entity->setRenderingDistance(600.0f);
    addAnimation("AsteroidLoop");
}

Asteroid::Asteroid(TrackChunk& chunk, float t)
    : AGraphicObject(ObjectType::AsteroidParent, counter, "", &chunk, nullptr)
{
    const TrackProjection frame = chunk.transformAt(t);
    node->setPosition(toOgre(frame.position));
    node->setOrientation(toOgre(frame.orientation));
    child = new AsteroidChild(getId(), chunk, childNode);
    addAnimation("AsteroidLoop");
    ++counter;
}

Asteroid::~Asteroid()
{
    // Must precede the base destructor, which destroys the nodes below the pivot, the rock's
    // included.
    delete child;
}

bool Asteroid::update(float dt)
{
    const bool keep = AGraphicObject::update(dt);
    child->update(dt);
    return keep;
}

void Asteroid::setVisibilityFlags(std::uint32_t flags)
{
    AGraphicObject::setVisibilityFlags(flags);
    child->setVisibilityFlags(flags);
}

/*
 * Creates a particle system from a named template, hangs it below the object's own node and counts
 * its remaining time down with each update, until onUpdate() returns false.
 */
#include "ParticleObject.h"

#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "ObjectTypes.h"

std::int32_t ParticleObject::counter = 0;

ParticleObject::ParticleObject(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                               const std::string& templateName, float lifetime)
    : AGraphicObject(ObjectType::Particle, counter, "", nullptr, nullptr), lifetime(lifetime)
{
    Ogre::ParticleSystem* particles =
        sceneManager()->createParticleSystem("Particles_" + templateName + "_" + std::to_string(
                                                 static_cast<std::uint32_t>(getId())),
                                             templateName);
    childNode->attachObject(particles);
    node->setPosition(position);
    node->setOrientation(orientation);
    // Already under way when it is first drawn.
    particles->fastForward(1.7f, 0.1f);
    // Raised last, because the id and the system's name both use the old value; Ogre refuses a
    // second particle system of the same name.
    ++counter;
}

bool ParticleObject::onUpdate(float dt)
{
    lifetime -= dt;
    return lifetime > 0.0f;
}

#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The simulation speaks glm, the engine its own types.
inline Ogre::Vector3 toOgre(const glm::vec3& v)
{
    return Ogre::Vector3(v.x, v.y, v.z);
}

inline Ogre::Quaternion toOgre(const glm::quat& q)
{
    return Ogre::Quaternion(q.w, q.x, q.y, q.z);
}

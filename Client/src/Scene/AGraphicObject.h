#pragma once

#include "AGraphicObjectBase.h"

// A scene object mirroring a simulation object of type T. The pointer is
// kept for the subclasses (some read it); the object does not own it.
template <class T>
class AGraphicObject : public AGraphicObjectBase
{
protected:
    AGraphicObject(const std::string& type, std::int32_t id, const std::string& meshName, T* object,
                   Ogre::SceneNode* parentNode)
        : AGraphicObjectBase(type, id, meshName, parentNode), object(object)
    {
    }

    T* object;
};

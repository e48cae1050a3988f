#pragma once

#include <cstdint>
#include <string>

namespace Ogre
{
class SceneNode;
}

// A thing the race shows in the 3-D scene, as its owner (the object
// manager), the race controller and the animations see it. An object is
// identified by its kind together with its number within that kind.
class IObject
{
public:
    virtual ~IObject() {}
    virtual const std::string& getType() const = 0;
    virtual std::int32_t getId() const = 0;
    // One frame; false asks the owner to delete the object.
    virtual bool update(float dt) = 0;
    // Starts an animation of that kind on the object's next update.
    // Throws std::invalid_argument for a kind nobody registered.
    virtual void addAnimation(const std::string& kind) = 0;
    // The node the animations move, relative to the object's placement.
    virtual Ogre::SceneNode* getNode() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Compared with each viewport's mask.
    virtual void setVisibilityFlags(std::uint32_t flags) = 0;
};

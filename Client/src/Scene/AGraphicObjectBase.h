#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IObject.h"

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
}
class AAnimation;

// The engine side of every scene object: a named node placed by the
// subclass, a named inner node below it that carries the mesh entity (and
// whatever the subclass attaches) and that the animations move, and the
// running animations. The object removes everything below its node, by
// name, when it is deleted. AGraphicObject<T> adds the mirrored object.
class AGraphicObjectBase : public IObject
{
public:
    ~AGraphicObjectBase() override;

    AGraphicObjectBase(const AGraphicObjectBase&) = delete;
    AGraphicObjectBase& operator=(const AGraphicObjectBase&) = delete;

    const std::string& getType() const override { return type; }
    std::int32_t getId() const override { return id; }
    bool update(float dt) override;
    void addAnimation(const std::string& kind) override;
    Ogre::SceneNode* getNode() override { return childNode; }
    void show() override;
    void hide() override;
    bool isVisible() const override { return visible; }
    void setVisibilityFlags(std::uint32_t flags) override;

    // The object's own node ("Node_<type>_<id>") and its mesh entity (or null).
    Ogre::SceneNode* getOuterNode() const { return node; }
    Ogre::Entity* getEntity() const { return entity; }
    const std::vector<AAnimation*>& getAnimations() const { return animations; }

    // "<prefix><type>_<id>", the id written unsigned: the names of the
    // object's engine objects.
    std::string makeName(const std::string& prefix) const;

protected:
    // meshName empty: no entity. parentNode null: the scene's root node.
    AGraphicObjectBase(const std::string& type, std::int32_t id, const std::string& meshName,
                       Ogre::SceneNode* parentNode);

    // Per-frame work of the subclass; false removes the object.
    virtual bool onUpdate(float dt);

    static Ogre::SceneManager* sceneManager();

    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* node = nullptr;
    Ogre::SceneNode* childNode = nullptr;

private:
    void destroyNodes();

    std::string type;
    std::int32_t id;
    Ogre::SceneNode* parentNode;
    std::int32_t nextAnimationId = 0;
    std::vector<AAnimation*> animations;
    bool visible = true;
};

#pragma once

#include "AGraphicObject.h"

class TrackChunk;

// A rock floating beside the track at a random distance from the centre
// line, in a random one of the two rock meshes and at a random size.
// Belongs to its Asteroid pivot.
class AsteroidChild : public AGraphicObject<TrackChunk>
{
public:
    AsteroidChild(std::int32_t id, TrackChunk& chunk, Ogre::SceneNode* parent);

    float getSize() const { return size; }

private:
    float size;
};

// An invisible pivot on a chunk's centre line that carries one rock; both
// turn slowly for ever. Stays until the scene is cleared.
class Asteroid : public AGraphicObject<TrackChunk>
{
public:
    // t: where on the chunk, 0 at its start to 1 at its end.
    Asteroid(TrackChunk& chunk, float t);
    ~Asteroid() override;

    bool update(float dt) override;
    void setVisibilityFlags(std::uint32_t flags) override;

    AsteroidChild* getChild() const { return child; }

private:
    AsteroidChild* child = nullptr;
    static std::int32_t counter;
};

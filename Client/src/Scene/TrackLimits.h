#pragma once

#include <string>

#include "AGraphicObject.h"

class TrackChunk;

// The tube around a chunk's centre line that shows the track's limits.
// Lives below its chunk object's inner node, so it shares the chunk's
// placement, visibility and animations.
class TrackLimits : public AGraphicObject<TrackChunk>
{
public:
    TrackLimits(TrackChunk& chunk, Ogre::SceneNode* parent);
    ~TrackLimits() override;

    const std::string& getMeshName() const { return meshName; }

private:
    std::string meshName;
};

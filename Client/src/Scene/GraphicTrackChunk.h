#pragma once

#include <string>

#include "AGraphicObject.h"

class TrackChunk;
class TrackLimits;

// The road surface of one chunk, built from the chunk's geometry and placed
// at the chunk's offset, with its limits tube. Created hidden: the race
// controller shows it when it reveals the chunk.
class GraphicTrackChunk : public AGraphicObject<TrackChunk>
{
public:
    explicit GraphicTrackChunk(TrackChunk& chunk);
    ~GraphicTrackChunk() override;

    bool update(float dt) override;
    void setVisibilityFlags(std::uint32_t flags) override;

    const std::string& getMeshName() const { return meshName; }
    TrackLimits* getLimits() const { return limits; }

private:
    std::string meshName;
    TrackLimits* limits = nullptr;
};

#pragma once

#include <cstddef>
#include <list>
#include <ostream>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "TrackChunk.h"

struct StartPosition
{
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f, 0.0f, 0.0f};
};

// The chunks of one race, newest (highest id) first, and the start grid.
// Owns the chunks in its list.
class Track
{
public:
    Track();
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Inserts at the front; the track takes ownership.
    void addChunk(TrackChunk* chunk);
    // Unlinks the oldest chunk and hands it to the caller; null when empty.
    TrackChunk* removeOldest();

    // Newest first. Read-only: the list changes only through addChunk and
    // removeOldest, which keep findChunk's centres in step with it.
    const std::list<TrackChunk*>& chunks() const;

    // First chunk from the front with that id, or null.
    TrackChunk* getChunk(int id);
    const TrackChunk* getChunkConst(int id) const;

    // Chunk whose bounds centre is nearest to the point (ties: the newer
    // one), or null for an empty track.
    TrackChunk* findChunk(const glm::vec3& point);

    // Rebuilds the start grid on the oldest chunk.
    void computeStartPositions(unsigned count);
    // The n-th start position, counted from 1 (1 is the foremost).
    // Throws std::out_of_range for 0 or past the last one.
    const StartPosition& startPosition(unsigned n) const;
    const std::vector<StartPosition>& getStartPositions() const { return startPositions; }

    size_t size() const;
    bool isEmpty() const;

    // The oldest chunk's mesh as Wavefront OBJ text.
    void dump(std::ostream& out);

private:
    // The chunks' bounds centres side by side, in list order, one array per
    // axis: findChunk runs for every ship several times a tick and would
    // otherwise visit every chunk's record. Kept up by addChunk and
    // removeOldest (a chunk hands out its bounds read-only).

    std::list<TrackChunk*> chunkList;
    std::vector<StartPosition> startPositions;
    std::vector<float> centreX, centreY, centreZ;
    std::vector<TrackChunk*> centreChunks;
};

#pragma once

#include "Movement.h"

// A mine lying on the track. Plain record, no virtual operations.
class Mine
{
public:
    // Shared with the motion law's contact test and the client's mine graphic.
    static constexpr float RADIUS = 12.0f / 2.0f;

    // Takes the next id of the class-wide counter (never reset while the
    // program runs, so ids keep growing across races).
    Mine(const Movement& movement, int chunkId);
    // Takes the given id (announced by the server); the counter is untouched.
    Mine(unsigned id, const Movement& movement, int chunkId);

    unsigned getId() const { return _id; }
    int getChunkId() const { return _chunkId; }
    const Movement& getMovement() const { return _movement; }

private:
    unsigned _id;
    int _chunkId;
    Movement _movement;
};

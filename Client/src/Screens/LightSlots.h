#pragma once

#include <vector>

// The spot lights that travel with a player's ship stand at slots along
// the track: chunk c holds slots 2c + 1 (spline parameter 0.25) and
// 2c + 2 (0.75). The lights keep a window of slots around the ship's own.
namespace LightSlots
{
struct Place
{
    unsigned chunk;
    float t;
};

// Slot 1 or more.
Place placeOf(unsigned slot);
// The slot of a point at parameter t on a chunk.
unsigned slotAt(unsigned chunk, float t);
// The first slot of the oldest chunk and the last of the newest.
unsigned firstSlot(unsigned oldestChunk);
unsigned lastSlot(unsigned newestChunk);

// Moves the lights left more than two slots behind `current` ahead of the
// row, and those more than two ahead behind it, never past the track's
// ends; returns the indices of the lights that moved (in list order).
std::vector<size_t> follow(std::vector<unsigned>& slots, unsigned current, unsigned oldest, unsigned newest);
}  // namespace LightSlots

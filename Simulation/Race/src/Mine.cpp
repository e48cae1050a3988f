#include "Mine.h"

#include <atomic>

namespace
{
// Class-wide and never reset: mine ids keep growing across races.
std::atomic<unsigned> nextMineId{0};
}

Mine::Mine(const Movement& movement, int chunkId)
    : _id(nextMineId.fetch_add(1)), _chunkId(chunkId), _movement(movement)
{
}

Mine::Mine(unsigned id, const Movement& movement, int chunkId)
    : _id(id), _chunkId(chunkId), _movement(movement)
{
}

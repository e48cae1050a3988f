#pragma once

#include <cstdint>

class IPlayer;

// One line of the race ranking: finishers (chunk = newest, progress 1),
// racers by chunk and spline parameter, killed players (0, 0).
struct RankingEntry
{
    IPlayer* player;
    std::uint32_t chunkId;
    float progress;
};

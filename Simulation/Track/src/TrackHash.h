#pragma once

#include <cstdint>

class Track;

// 64-bit FNV-1a over every chunk's id, border names, sections, bounds and
// mesh (vertex bits and indices) and the start grid: equal hashes mean
// bit-identical tracks.
std::uint64_t hashTrack(const Track& track);

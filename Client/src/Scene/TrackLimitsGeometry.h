#pragma once

#include "TrackChunk.h"

// The tube that marks a chunk's limits: 31 rings of 31 vertices (the last
// vertex of a ring repeats the first with the texture wrapped) around the
// chunk's centre line, radius 0.6 times the chunk's bounding radius, open at
// both ends; chunk-local like the road. Normals point away from the centre
// line with the tube's radius as their length.
TrackChunkGeometry makeTrackLimitsGeometry(const TrackChunk& chunk);

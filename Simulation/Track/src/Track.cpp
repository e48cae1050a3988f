/*
 * Keeps a race's chunks in a list running from newest to oldest, finds the one nearest a point and
 * lays out the start grid. Chunks enter at the front through addChunk and leave at the back
 * through removeOldest; both change the centre arrays together with the list, so index i means the
 * same chunk in each, which findChunk relies on. The start grid is a snapshot that later adds and
 * removals don't touch, and computeStartPositions has to run after the oldest chunk is built,
 * because it reads that chunk's centre line.
 */
#include "Track.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "TrackMath.h"

Track::Track() = default;

Track::~Track()
{
    // Frees just the chunks still listed; one unlinked by removeOldest belongs to its caller.
    for (TrackChunk* chunk : chunkList)
        delete chunk;
}

void Track::addChunk(TrackChunk* chunk)
{
    chunkList.push_front(chunk);
    const glm::vec3& c = chunk->getGenerationInfo().bounds.centre;
    // Inserting at the front shifts the whole array, a cost paid once per added chunk so that
    // findChunk can scan plain arrays in list order.
    centreX.insert(centreX.begin(), c.x);
    centreY.insert(centreY.begin(), c.y);
    centreZ.insert(centreZ.begin(), c.z);
    centreChunks.insert(centreChunks.begin(), chunk);
}

TrackChunk* Track::removeOldest()
{
    if (chunkList.empty())
        return nullptr;
    TrackChunk* chunk = chunkList.back();
    chunkList.pop_back();
    centreX.pop_back();
    centreY.pop_back();
    centreZ.pop_back();
    centreChunks.pop_back();
    return chunk;
}

const std::list<TrackChunk*>& Track::chunks() const
{
    return chunkList;
}

TrackChunk* Track::getChunk(int id)
{
    for (TrackChunk* chunk : chunkList)
        if (chunk->getId() == id)
            return chunk;
    return nullptr;
}

const TrackChunk* Track::getChunkConst(int id) const
{
    for (const TrackChunk* chunk : chunkList)
        if (chunk->getId() == id)
            return chunk;
    return nullptr;
}

TrackChunk* Track::findChunk(const glm::vec3& point)
{
    const size_t count = centreChunks.size();
    if (count == 0)
        return nullptr;

    // The nearest centre by length(centre - point), the first one on ties.
    // The squared lengths are computed as length does, a block at a time
    // (element-wise, so they vectorise without changing a bit). The square
    // root is monotonic: a strictly smaller length needs a strictly smaller
    // squared length, so only those candidates take the root, and the choice
    // stays exactly that of comparing the lengths.
    constexpr size_t BLOCK = 64;
    float squared[BLOCK];
    // Starting at index 0, the newest chunk, and replacing it only on a strictly smaller distance
    // is what makes ties go to the newer chunk.
    size_t best = 0;
    float bestSquared = 0.0f;
    float bestDistance = 0.0f;
    for (size_t begin = 0; begin < count; begin += BLOCK)
    {
        const size_t size = count - begin < BLOCK ? count - begin : BLOCK;
        const float* x = centreX.data() + begin;
        const float* y = centreY.data() + begin;
        const float* z = centreZ.data() + begin;
        for (size_t i = 0; i < size; ++i)
        {
            const float dx = x[i] - point.x;
            const float dy = y[i] - point.y;
            const float dz = z[i] - point.z;
            squared[i] = dx * dx + dy * dy + dz * dz;
        }
        size_t i = 0;
        if (begin == 0)
        {
            bestSquared = squared[0];
            bestDistance = std::sqrt(bestSquared);
            i = 1;
        }
        for (; i < size; ++i)
        {
            if (squared[i] < bestSquared)
            {
                const float distance = std::sqrt(squared[i]);
                if (distance < bestDistance)
                {
                    // i counts within the block: with begin 64 and i 3 the chunk is number 67.
                    best = begin + i;
                    bestSquared = squared[i];
                    bestDistance = distance;
                }
            }
        }
    }
    return centreChunks[best];
}

void Track::computeStartPositions(unsigned count)
{
    // Cleared before the empty check, so an empty track ends up with no grid instead of the old
    // one.
    startPositions.clear();
    if (chunkList.empty())
        return;
    const TrackChunk* chunk = chunkList.back();
    // Counts down so that the foremost place is stored first. With a count of 8, n = 8 gives t =
    // 7/8 and index 0, and n = 1 gives t = 0 and index 7. A count of at most 9 keeps t within the
    // chunk.
    for (unsigned n = count; n >= 1; --n)
    {
        const float t = static_cast<float>(n - 1) / 8.0f;
        const TrackProjection p = chunk->transformAt(t);
        float lateral = p.width * 0.25f;
        // Even n go to the negative side, a quarter of the width from the centre line, so the
        // places alternate left and right.
        if (n % 2 == 0)
            lateral = -lateral;
        StartPosition position;
        position.position = p.position + TrackMath::rotate(p.orientation, glm::vec3(0.0f, 1.5f, lateral));
        position.orientation = p.orientation;
        startPositions.push_back(position);
    }
}

const StartPosition& Track::startPosition(unsigned n) const
{
    // Zero needs its own test: n - 1 is unsigned and would wrap to a huge index.
    if (n == 0 || n > startPositions.size())
        throw std::out_of_range("Track::startPosition: no start position " + std::to_string(n));
    return startPositions[n - 1];
}

size_t Track::size() const
{
    return chunkList.size();
}

bool Track::isEmpty() const
{
    return chunkList.empty();
}

void Track::dump(std::ostream& out)
{
    if (chunkList.empty())
        return;
    const TrackChunkGeometry& geometry = chunkList.back()->getGeometry();
    for (const glm::vec3& v : geometry.positions)
        out << "v " << v.x << " " << v.y << " " << v.z << std::endl;
    for (const glm::vec2& vt : geometry.textureCoordinates)
        out << "vt " << vt.x << " " << vt.y << std::endl;
    for (const glm::vec3& vn : geometry.normals)
        out << "vn " << vn.x << " " << vn.y << " " << vn.z << std::endl;
    for (const glm::uvec3& f : geometry.triangles)
    {
        out << "f";
        for (int k = 0; k < 3; ++k)
        {
            // OBJ counts from 1. One index serves position, texture coordinate and normal because
            // the sweep appends to all three lists together.
            const unsigned i = f[k] + 1;
            out << " " << i << "/" << i << "/" << i;
        }
        out << std::endl;
    }
}

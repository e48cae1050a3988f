#include "Track.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "TrackMath.h"

Track::Track() = default;

Track::~Track()
{
    for (TrackChunk* chunk : chunkList)
        delete chunk;
}

void Track::addChunk(TrackChunk* chunk)
{
    chunkList.push_front(chunk);
    centresStale = true;
}

TrackChunk* Track::removeOldest()
{
    if (chunkList.empty())
        return nullptr;
    TrackChunk* chunk = chunkList.back();
    chunkList.pop_back();
    centresStale = true;
    return chunk;
}

std::list<TrackChunk*>& Track::chunks()
{
    return chunkList;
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
    if (!centresCurrent())
        rebuildCentres();

    // The nearest centre by length(centre - point), first one on ties. The
    // square root is monotonic, so a strictly smaller length needs a strictly
    // smaller squared length: only those candidates take the root, and the
    // choice stays exactly that of comparing the lengths.
    TrackChunk* best = nullptr;
    float bestSquared = 0.0f;
    float bestDistance = 0.0f;
    for (const ChunkCentre& entry : centres)
    {
        const glm::vec3 d = entry.centre - point;
        const float squared = glm::dot(d, d);
        if (!best)
        {
            best = entry.chunk;
            bestSquared = squared;
            bestDistance = std::sqrt(squared);
        }
        else if (squared < bestSquared)
        {
            const float distance = std::sqrt(squared);
            if (distance < bestDistance)
            {
                best = entry.chunk;
                bestSquared = squared;
                bestDistance = distance;
            }
        }
    }
    return best;
}

bool Track::centresCurrent() const
{
    // The list is also reachable through chunks(): a change at either end or
    // of its length shows here.
    if (centresStale || centres.size() != chunkList.size())
        return false;
    return centres.empty()
           || (centres.front().chunk == chunkList.front() && centres.back().chunk == chunkList.back());
}

void Track::rebuildCentres()
{
    centres.clear();
    centres.reserve(chunkList.size());
    for (TrackChunk* chunk : chunkList)
        centres.push_back(ChunkCentre{chunk->getGenerationInfo().bounds.centre, chunk});
    centresStale = false;
}

void Track::computeStartPositions(unsigned count)
{
    startPositions.clear();
    if (chunkList.empty())
        return;
    const TrackChunk* chunk = chunkList.back();
    for (unsigned n = count; n >= 1; --n)
    {
        const float t = static_cast<float>(n - 1) / 8.0f;
        const TrackProjection p = chunk->transformAt(t);
        float lateral = p.width * 0.25f;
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
            const unsigned i = f[k] + 1;
            out << " " << i << "/" << i << "/" << i;
        }
        out << std::endl;
    }
}

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ARandomNumberGenerator.h"
#include "Track.h"
#include "TrackChunk.h"
#include "TrackGenerator.h"
#include "WELL512Random.h"

// The track a race builds from a seed.
inline std::unique_ptr<Track> raceTrack(int seed)
{
    WELL512Random random;
    random.seed(seed);
    TrackGenerator generator(&random, TrackGenerationParameters(50, 8));
    return std::unique_ptr<Track>(generator.generate());
}

// A source that hands out a scripted list of raw values, then `fallback`
// for ever, and counts its draws.
class ScriptedRandom : public ARandomNumberGenerator
{
public:
    explicit ScriptedRandom(std::vector<int> script, int fallback = 0)
        : ARandomNumberGenerator(0)
        , script(std::move(script))
        , fallback(fallback)
    {
    }

    int next() override
    {
        ++draws;
        if (position < script.size())
            return script[position++];
        return fallback;
    }

    std::vector<int> script;
    size_t position = 0;
    int fallback;
    size_t draws = 0;
};

// A straight chunk along +X centred on `centre`, 200 long.
inline TrackChunkGenerationInfo straightInfo(const glm::vec3& centre = glm::vec3(0.0f), float startWidth = 48.0f,
                                             float endWidth = 48.0f)
{
    TrackChunkGenerationInfo info;
    info.bounds.centre = centre;
    info.bounds.radius = 100.0f;
    info.startSection.position = centre + glm::vec3(-100.0f, 0.0f, 0.0f);
    info.startSection.width = startWidth;
    info.endSection.position = centre + glm::vec3(100.0f, 0.0f, 0.0f);
    info.endSection.width = endWidth;
    return info;
}

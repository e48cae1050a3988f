#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "SliceMesh.h"

class ARandomNumberGenerator;
class Track;

struct TrackGenerationParameters
{
    TrackGenerationParameters(size_t chunkCount, size_t width);

    size_t chunkCount;
    float maxBendAngle;       // 0.8 * pi / 2
    float maxBendDirection;   // pi
    int width;                // width unit; the base section width is width * 6
};

// Turns a seeded random source into a whole track. The order of draws and
// the single-precision arithmetic are what make a seed give the same track
// on every machine: keep both exactly as they are.
class TrackGenerator
{
public:
    TrackGenerator(ARandomNumberGenerator* random, const TrackGenerationParameters& parameters);

    // A new, fully built track; the caller owns it.
    // Throws std::runtime_error "Width too small" for a width below 1.
    Track* generate();

    // Loads the fifteen slices from resources/slices/ beside the program.
    // Throws std::runtime_error "TrackGenerator::createSlicesMap: load failed
    // for slice '<name>'" on the first that fails.
    static std::map<std::string, SliceMesh> createSlicesMap();

    // The loaded slice of that name (the slices load on first use).
    // Throws std::invalid_argument when there is no such slice, and the
    // "load failed" std::runtime_error when the slice files cannot be loaded.
    static const SliceMesh& getSlice(const std::string& name);

    // Call at program start-up, once the Logger exists: loads the slices and,
    // on failure, logs (console and log file) the "load failed" message and
    // returns false; the program should then exit non-zero.
    static bool loadSlices();

    // Of the last generate(): attempts made (1 without a restart) and chunk
    // retries over all attempts.
    unsigned getAttempts() const { return attempts; }
    unsigned getRetries() const { return totalRetries; }

private:
    TrackGenerationParameters parameters;
    ARandomNumberGenerator* random;
    float baseWidth = 0.0f;
    unsigned attempts = 0;
    unsigned totalRetries = 0;
};

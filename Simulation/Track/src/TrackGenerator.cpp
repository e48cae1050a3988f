/*
 * Draws a random track and builds it, and keeps the slice meshes that the sweep needs. generate
 * first chooses the border names for the whole track, then places the chunks one after another as
 * touching spheres, stepping back or starting over when two overlap, and builds meshes only once
 * all are placed. Because each draw moves the shared random source on, a draw added, dropped or
 * reordered changes what follows. The slices load once into a static map that TrackChunk::build
 * reads through getSlice.
 */
#include "TrackGenerator.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "ARandomNumberGenerator.h"
#include "Logger/Logger.h"
#include "Track.h"
#include "TrackChunk.h"
#include "TrackMath.h"
#include "Utils.h"

using TrackMath::rotate;

namespace
{
// The keys here and in SIZES become parts of slice names, so a new key also needs its names in
// createSlicesMap, or getSlice throws during the build.
const std::map<std::string, unsigned> STYLES = {{"Wedge", 60}};
// The key is a bit mask of the two border constants: 3 is 1 | 2, a border on both sides.
const std::map<int, unsigned> SIDE_MODES = {{3, 60}};
const std::map<std::string, unsigned> SIZES = {
    {"Big", 20}, {"Full", 10}, {"Half", 15}, {"Medium", 30}, {"Small", 25}};

constexpr int RIGHT_BORDER = 1;
constexpr int LEFT_BORDER = 2;
constexpr int MAX_RETRIES = 5;
constexpr unsigned CHUNK_SUBDIVISIONS = 30;
constexpr unsigned START_POSITIONS = 8;

// Quaternions hold half the angle, so a turn by pi has w = cos(pi / 2), about 0. The axis must
// have unit length, or the result is not a pure rotation.
glm::quat angleAxis(float angle, const glm::vec3& axis)
{
    const float half = angle / 2.0f;
    const float s = std::sin(half);
    return glm::quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

// Loaded on first use (thread-safe); a failed load is tried again next time.
const std::map<std::string, SliceMesh>& slices()
{
    static const std::map<std::string, SliceMesh> map = TrackGenerator::createSlicesMap();
    return map;
}
}

TrackGenerationParameters::TrackGenerationParameters(size_t chunkCount, size_t width)
    : chunkCount(chunkCount)
    , maxBendAngle(glm::half_pi<float>() * 0.8f)
    , maxBendDirection(glm::pi<float>())
    , width(static_cast<int>(width))
{
}

TrackGenerator::TrackGenerator(ARandomNumberGenerator* random, const TrackGenerationParameters& parameters)
    : parameters(parameters)
    , random(random)
{
}

// With a chunk count of zero the loops do nothing and the track comes back empty, without start
// positions.
Track* TrackGenerator::generate()
{
    const size_t N = parameters.chunkCount;
    const float radius = 100.0f;

    attempts = 0;
    totalRetries = 0;
    // Each pass of this loop is one attempt; an attempt that cannot place a
    // chunk after five retries starts over from the source's current state.
    for (;;)
    {
        ++attempts;
        auto track = std::make_unique<Track>();
        // New records for each attempt, so no border name survives a restart: a side that is not
        // chosen must stay empty to mean no border.
        std::vector<TrackChunkGenerationInfo> records(N);
        int runRemaining = 0;
        int lastMode = -1;

        const std::string style = random->pickWeightedName(STYLES);
        if (parameters.width < 1)
            throw std::runtime_error("Width too small");
        // A width of 10 gives a base of 60; the random part added to end sections comes on top.
        baseWidth = static_cast<float>(parameters.width) * 6.0f;

        for (size_t i = 0; i < N; ++i)
        {
            TrackChunkGenerationInfo& record = records[i];
            record.isTrackEnd = (i == 0 || i == N - 1);
            if (i == 0)
            {
                record.leftBorderSlice = record.rightBorderSlice = "Border" + style + "Start";
            }
            else if (i == N - 1)
            {
                record.leftBorderSlice = record.rightBorderSlice = "Border" + style + "End";
            }
            else if (runRemaining > 0)
            {
                record.leftBorderSlice = records[i - 1].leftBorderSlice;
                record.rightBorderSlice = records[i - 1].rightBorderSlice;
                --runRemaining;
            }
            else
            {
                // This chunk picks the borders and the next runRemaining chunks copy them, so a
                // draw of 2 makes three alike unless the last chunk cuts the run short.
                runRemaining = random->randInt(1, 4);
                int mode;
                // The first pick has no earlier mode to repeat and skips the randInt draw. Merging
                // the two equal branches so that it always draws would shift every later number.
                if (lastMode == -1)
                    mode = random->pickWeighted(SIDE_MODES);
                else if (random->randInt(1, 11) != 1)
                    mode = random->pickWeighted(SIDE_MODES);
                else
                    mode = lastMode;
                lastMode = mode;

                std::string name = "Border" + style + random->pickWeightedName(SIZES);
                if (mode & RIGHT_BORDER)
                    record.rightBorderSlice = name;
                if (mode & LEFT_BORDER)
                {
                    // The left side either draws a size of its own or reuses the name drawn for
                    // the right, which makes the borders symmetrical.
                    if (random->randInt(1, 4) != 1)
                        name = "Border" + style + random->pickWeightedName(SIZES);
                    record.leftBorderSlice = name;
                }
            }
        }

        bool restart = false;
        int retries = 0;
        size_t k = 0;
        while (k < N)
        {
            TrackChunkGenerationInfo& record = records[k];
            // fmod folds the scaled draw into the range: 30000 becomes 3.0, and taking out two
            // times 1.2566 leaves about 0.487 radians.
            record.bendAngle = std::fmod(static_cast<float>(random->next()) / 10000.0f, parameters.maxBendAngle);
            record.bendDirection = std::fmod(static_cast<float>(random->next()) / 10000.0f,
                                             parameters.maxBendDirection * 2.0f)
                                   - parameters.maxBendDirection;
            // Folded to a width of 1 and then shifted to centre on zero: a draw of 12500 gives
            // 1.25, then 0.25, then -0.25.
            record.bankAngle = std::fmod(static_cast<float>(random->next()) / 10000.0f, 0.5f * 2.0f) - 0.5f;
            record.bounds.radius = radius;

            if (k == 0)
            {
                record.startSection.position = glm::vec3(-record.bounds.radius, 0.0f, 0.0f);
                record.startSection.orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                record.startSection.width = baseWidth;
                record.bounds.centre = glm::vec3(0.0f, 0.0f, 0.0f);
            }
            else
            {
                const TrackChunkGenerationInfo& previous = records[k - 1];
                // Copying the whole end section makes position, orientation and width agree at the
                // joint, so there is no gap or step.
                record.startSection = previous.endSection;
                // The joint lies one radius from either centre along the shared direction, so the
                // spheres touch there: with radii of 100 the centres are 200 apart.
                record.bounds.centre = previous.bounds.centre
                                       + rotate(record.startSection.orientation, glm::vec3(1.0f, 0.0f, 0.0f))
                                             * (record.bounds.radius + previous.bounds.radius);
            }

            // E bends the forward axis about z and turns that bend about x, so bendDirection picks
            // the side it leans to.
            const glm::quat E = angleAxis(record.bendDirection, glm::vec3(1.0f, 0.0f, 0.0f))
                                * angleAxis(record.bendAngle, glm::vec3(0.0f, 0.0f, 1.0f));
            // The extra turn about the new forward axis takes bendDirection back out and puts
            // bankAngle in, so that choosing a bend side does not also roll the track.
            record.endSection.orientation
                = record.startSection.orientation
                  * angleAxis(record.bankAngle - record.bendDirection, rotate(E, glm::vec3(1.0f, 0.0f, 0.0f))) * E;
            const std::uint32_t u = static_cast<std::uint32_t>(random->next());
            // Adds from 0 up to but not including 32, so a base of 60 gives widths in [60, 92).
            record.endSection.width = baseWidth + std::fmod(static_cast<float>(u), 32.0f);
            record.endSection.position = record.bounds.centre
                                         + rotate(record.endSection.orientation, glm::vec3(1.0f, 0.0f, 0.0f))
                                               * record.bounds.radius;

            bool overlap = false;
            for (size_t l = 0; l < k; ++l)
            {
                // Strictly less, because neighbours are meant to touch at exactly the sum of their
                // radii.
                if (glm::length(records[l].bounds.centre - record.bounds.centre)
                    < records[l].bounds.radius + record.bounds.radius)
                {
                    overlap = true;
                    // The retries are shared by the whole attempt, not counted per chunk: the
                    // sixth overlap anywhere restarts it.
                    if (retries < MAX_RETRIES)
                    {
                        ++retries;
                        ++totalRetries;
                        // Goes back to the earliest chunk that was hit, not just the last one. If
                        // chunk 9 meets chunk 4, chunks 4 to 8 are drawn again too, since each
                        // starts from the one before; their border names are kept.
                        k = l;
                    }
                    else
                        restart = true;
                    break;
                }
            }
            if (restart)
                break;
            if (!overlap)
                ++k;
        }
        if (restart)
            continue;

        // Added in ascending order, so chunk 0 ends up at the back of the list, where Track looks
        // for the oldest. Ownership passes on only after build, so a throw there frees the chunk.
        for (size_t m = 0; m < N; ++m)
        {
            auto chunk = std::make_unique<TrackChunk>(static_cast<int>(m), records[m]);
            chunk->build(CHUNK_SUBDIVISIONS);
            track->addChunk(chunk.release());
        }
        // Has to follow the builds, as the grid is read from chunk 0's spline.
        track->computeStartPositions(START_POSITIONS);
        return track.release();
    }
}

// Returns a complete map or throws at the first bad slice, so callers never see a partial set.
std::map<std::string, SliceMesh> TrackGenerator::createSlicesMap()
{
    std::vector<std::string> names;
    for (const char* style : {"Regular", "Wedge"})
        for (const char* size : {"Start", "End", "Small", "Medium", "Big", "Half", "Full"})
            names.push_back(std::string("Border") + style + size);
    names.push_back("Track");

    std::map<std::string, SliceMesh> map;
    for (const std::string& name : names)
    {
        std::ifstream file(executableDirPath("resources/slices/" + name + ".slice"));
        SliceMesh mesh;
        if (!file || !mesh.load(file))
            throw std::runtime_error("TrackGenerator::createSlicesMap: load failed for slice '" + name + "'");
        map.emplace(name, std::move(mesh));
    }
    return map;
}

// The reference points into the static map, which does not change after loading, so build can hold
// several at once.
const SliceMesh& TrackGenerator::getSlice(const std::string& name)
{
    const std::map<std::string, SliceMesh>& map = slices();
    const auto it = map.find(name);
    if (it == map.end())
        throw std::invalid_argument("TrackGenerator::getSlice: cannot find slice '" + name + "'");
    return it->second;
}

bool TrackGenerator::loadSlices()
{
    try
    {
        // Called for its side effect of filling the static map, so a missing slice shows up here
        // and not in the middle of generate.
        slices();
        return true;
    }
    catch (const std::exception& e)
    {
        Logger::instance().error(std::string(e.what()));
        return false;
    }
}

// Generates the race track of a seed exactly as a race does (WELL512 seeded
// with the seed, 50 chunks, width 8), prints one line per chunk from the
// first to the last (border slices, start and end section in world
// coordinates, centre), one per start position, the generator's attempts
// and retries, and last "hash <hex>" over the whole track. Floats are
// printed to the last bit, so another build or implementation can be
// checked against it field by field.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Logger/Logger.h"
#include "Track.h"
#include "TrackGenerator.h"
#include "TrackHash.h"
#include "WELL512Random.h"

namespace
{
const char* const USAGE = R"(usage: trackdump --seed S [--obj FILE]
Generates the race track of a seed exactly as a race does and prints, at
full float precision, every chunk from the oldest to the newest, the start
grid, the generator's attempts and retries and, last, "hash <hex>" over the
whole track.
  --seed S     the seed, -2147483648 to 4294967295 (read as 32 bits; required)
  --obj FILE   also write the whole track as a Wavefront OBJ mesh to FILE
  --help       print this text
)";

int usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

bool parseSeed(const char* text, int& seed)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < -2147483648LL || value > 4294967295LL)
        return false;
    seed = static_cast<int>(static_cast<std::uint32_t>(value));
    return true;
}

// The whole track in world coordinates, one object per chunk, oldest first.
bool writeObj(Track& track, const std::string& path)
{
    std::ofstream out(path);
    if (!out)
        return false;
    std::size_t base = 1;
    for (auto it = track.chunks().rbegin(); it != track.chunks().rend(); ++it)
    {
        const TrackChunk& chunk = **it;
        const TrackChunkGeometry& g = chunk.getGeometry();
        const glm::vec3 offset = chunk.getOffset();
        out << "o chunk_" << chunk.getId() << "\n";
        for (const glm::vec3& v : g.positions)
            out << "v " << v.x + offset.x << " " << v.y + offset.y << " " << v.z + offset.z << "\n";
        for (const glm::vec2& vt : g.textureCoordinates)
            out << "vt " << vt.x << " " << vt.y << "\n";
        for (const glm::vec3& vn : g.normals)
            out << "vn " << vn.x << " " << vn.y << " " << vn.z << "\n";
        for (const glm::uvec3& f : g.triangles)
        {
            out << "f";
            for (int k = 0; k < 3; ++k)
            {
                const std::size_t i = base + f[k];
                out << " " << i << "/" << i << "/" << i;
            }
            out << "\n";
        }
        base += g.positions.size();
    }
    out.flush();
    return static_cast<bool>(out);
}

const char* orNone(const std::string& name)
{
    return name.empty() ? "-" : name.c_str();
}

// %.9g: every float printed this way reads back as the same float.
void printVec3(const char* label, const glm::vec3& v)
{
    std::printf(" %s %.9g %.9g %.9g", label, static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
}

void printQuat(const glm::quat& q)
{
    std::printf(" rot %.9g %.9g %.9g %.9g", static_cast<double>(q.w), static_cast<double>(q.x),
                static_cast<double>(q.y), static_cast<double>(q.z));
}

// A section in world coordinates: the chunk keeps it relative to its offset.
void printSection(const char* label, const TrackSection& section, const glm::vec3& offset)
{
    printVec3(label, section.position + offset);
    printQuat(section.orientation);
    std::printf(" width %.9g", static_cast<double>(section.width));
}

void printTrack(const Track& track)
{
    for (auto it = track.chunks().rbegin(); it != track.chunks().rend(); ++it)
    {
        const TrackChunk& chunk = **it;
        const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();
        std::printf("chunk %d left %s right %s", chunk.getId(), orNone(info.leftBorderSlice),
                    orNone(info.rightBorderSlice));
        printSection("start", info.startSection, chunk.getOffset());
        printSection("end", info.endSection, chunk.getOffset());
        printVec3("centre", info.bounds.centre);
        std::printf("\n");
    }
    const std::vector<StartPosition>& grid = track.getStartPositions();
    for (std::size_t n = 0; n < grid.size(); ++n)
    {
        std::printf("grid %zu", n + 1);
        printVec3("pos", grid[n].position);
        printQuat(grid[n].orientation);
        std::printf("\n");
    }
}
}

int main(int argc, char** argv)
{
    bool haveSeed = false;
    int seed = 0;
    std::string objPath;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
        {
            if (!parseSeed(argv[++i], seed))
                return usage();
            haveSeed = true;
        }
        else if (std::strcmp(argv[i], "--obj") == 0 && i + 1 < argc)
            objPath = argv[++i];
        else
            return usage();
    }
    if (!haveSeed)
        return usage();

    Logger logger("trackdump", "Korvane");
    if (!TrackGenerator::loadSlices())
        return 1;

    try
    {
        WELL512Random random;
        random.seed(seed);
        TrackGenerator generator(&random, TrackGenerationParameters(50, 8));
        std::unique_ptr<Track> track(generator.generate());

        printTrack(*track);
        std::printf("attempts %u retries %u\n", generator.getAttempts(), generator.getRetries());
        std::printf("hash %016" PRIx64 "\n", hashTrack(*track));
        std::fflush(stdout);

        if (!objPath.empty() && !writeObj(*track, objPath))
        {
            logger.error("trackdump: cannot write '{}'", objPath);
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        logger.error("trackdump: {}", e.what());
        return 1;
    }
    return 0;
}

// Generates the race track of a seed exactly as a race does (WELL512 seeded
// with the seed, 50 chunks, width 8), prints one line per chunk from the
// first to the last, the generator's attempts and retries, and last
// "hash <hex>" over the whole track.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "Logger/Logger.h"
#include "Track.h"
#include "TrackGenerator.h"
#include "TrackHash.h"
#include "WELL512Random.h"

namespace
{
int usage()
{
    std::fprintf(stderr, "usage: trackdump --seed S [--obj FILE]\n"
                         "  S: a seed, -2147483648 to 4294967295 (read as 32 bits)\n");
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
}

int main(int argc, char** argv)
{
    bool haveSeed = false;
    int seed = 0;
    std::string objPath;
    for (int i = 1; i < argc; ++i)
    {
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

        for (auto it = track->chunks().rbegin(); it != track->chunks().rend(); ++it)
        {
            const TrackChunk& chunk = **it;
            const TrackChunkGenerationInfo& info = chunk.getGenerationInfo();
            const glm::vec3 end = info.endSection.position + chunk.getOffset();
            std::printf("chunk %d left %s right %s end %.3f %.3f %.3f width %g\n", chunk.getId(),
                        orNone(info.leftBorderSlice), orNone(info.rightBorderSlice), end.x, end.y, end.z,
                        static_cast<double>(info.endSection.width));
        }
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

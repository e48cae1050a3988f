// Paints the procedural sky of a seed and level into memory exactly as a race
// paints its textures (same steps, same six workers) and prints the steps and,
// last, "hash <hex>" over the six faces, so builds can be compared. With
// --ppm it also writes the faces as PPM images, to look at a seed's sky. (The
// static sky's pictures are not made here: scripts/racemedia/textures.py
// draws them.)
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Scene/MemorySkyTarget.h"
#include "Scene/Skybox.h"

namespace
{
const char* const USAGE = R"(usage: skydump --seed S --level L [--workers N] [--ppm DIR]
Paints the race sky of a seed in memory exactly as a race does and prints
the number of steps and, last, "hash <hex>" over the six faces.
  --seed S      the seed, 0 to 4294967295 (required)
  --level L     0 quick, 1 simple, 2 detailed (required)
  --workers N   painting workers, 1 to 64 (default 6, as in a race)
  --ppm DIR     also write the faces to DIR/sky0.ppm .. sky5.ppm (front,
                back, left, right, up, down)
  --help        print this text
)";

int usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

// Accepts a whole decimal number within low and high, both included. value is overwritten even
// when the result is false, so a caller has to stop on failure; end != text is what turns down an
// empty string.
bool parseNumber(const char* text, long long low, long long high, long long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

bool writePpm(const SkyFaces& faces, SkyFace face, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", SKY_FACE_SIZE, SKY_FACE_SIZE);
    bool ok = true;
    for (int r = 0; r < SKY_FACE_SIZE && ok; ++r)
        for (int c = 0; c < SKY_FACE_SIZE && ok; ++c)
        {
            const std::uint8_t* p = faces.pixelAt(face, c, r);
            // The pixel is stored blue first while PPM wants red first, so the bytes are swapped:
            // 10 20 30 in memory is written as 30 20 10.
            const unsigned char rgb[3] = {p[2], p[1], p[0]};
            ok = std::fwrite(rgb, 1, 3, file) == 3;
        }
    // fclose stands first so that the file is closed even after a failed write. It also flushes
    // the buffer, so a full disk may only show up here.
    return std::fclose(file) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv)
{
    // -1 lies outside the accepted ranges and marks a required option that was not given.
    long long seed = -1, level = -1, workers = 6;
    std::string ppmFolder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help")
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (arg == "--seed" && parseNumber(value, 0, 4294967295LL, seed))
            continue;
        if (arg == "--level" && parseNumber(value, 0, 2, level))
            continue;
        if (arg == "--workers" && parseNumber(value, 1, 64, workers))
            continue;
        if (arg == "--ppm")
        {
            ppmFolder = value;
            continue;
        }
        // A known option with a bad value also ends up here, since its condition above fails:
        // "--level 3" is reported just like an unknown name.
        std::fprintf(stderr, "skydump: bad option or value: %s %s\n", arg.c_str(), value);
        return usage();
    }
    if (seed < 0 || level < 0)
        return usage();

    // The unique_ptr passed to skybox takes ownership. This plain pointer is kept only to read the
    // faces after painting and must not be deleted here.
    auto* target = new MemorySkyTarget();
    Skybox skybox(std::unique_ptr<ISkyTarget>(target), static_cast<unsigned>(workers));
    const int steps = skybox.prepareSteps(static_cast<unsigned>(seed), static_cast<int>(level));
    while (skybox.step())
    {
    }
    if (!ppmFolder.empty())
        for (SkyFace face = SkyFace::Front; face <= SkyFace::Down; ++face)
        {
            // The face's number names the file, so the enum's order decides which picture is
            // which. The folder has to exist already, as fopen does not create it.
            const std::string path = ppmFolder + "/sky" + std::to_string(static_cast<int>(face)) + ".ppm";
            if (!writePpm(target->getFaces(), face, path))
            {
                std::fprintf(stderr, "skydump: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
                return 1;
            }
        }
    // Printed after the images, so a failed write exits with 1 and no hash line.
    std::printf("steps %d\nhash %016" PRIx64 "\n", steps, hashSkyFaces(target->getFaces()));
    return 0;
}

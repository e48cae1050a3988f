// Milliseconds per frame of a race in the game scene at 1280x720 with eight
// ships (four local autopilots and four more racers), seen from a chase
// point, with the frame-rate limit off; and the time to load a race (every
// loading command: the track, its meshes, asteroids and ships).
#include <string>
#include <vector>

#include "FrameBench.h"
#include "RaceSceneDriver.h"
#include "Scene/Game.h"

namespace
{
const std::vector<std::string> LocalNames = {"Ann", "Bob", "Cid", "Dee"};
const unsigned OtherRacers = 4;

std::vector<double> raceFrames(Application& application)
{
    RaceSceneDriver driver(application);
    driver.loadLocal(42, LocalNames, OtherRacers);
    driver.chase(driver.game().getPlayerId(0));
    // Warm-up: textures, glyphs, the warm-up countdown's first second.
    for (int i = 0; i < 60; ++i)
        driver.frame(1.0f / 60.0f);
    return FrameBench::timeFrames(600, [&] { driver.frame(1.0f / 60.0f); });
}

// The "frames" of this case are whole loads, in milliseconds.
std::vector<double> raceLoads(Application& application)
{
    RaceSceneDriver driver(application);
    std::vector<double> times;
    for (unsigned seed = 42; seed < 42 + 7; ++seed)
        times.push_back(1000.0 * driver.loadLocal(seed, LocalNames, OtherRacers));
    return times;
}
}  // namespace

int main(int argc, char** argv)
{
    return FrameBench::run(argc, argv,
                           {{"race, 8 ships, 1280x720 (ms per frame)", 1280, 720, raceFrames},
                            {"race load, 101 commands (ms per load)", 1280, 720, raceLoads}});
}

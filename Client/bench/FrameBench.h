#pragma once

#include <functional>
#include <string>
#include <vector>

class Application;

// Frame-time benchmarks of the client: each measurement runs in a child
// process of its own (the engine and the GUI are process-wide singletons)
// on a private Xvfb, with a fresh per-user folder whose korvane.cfg holds
// the video mode under test.
namespace FrameBench
{
struct Stats
{
    double median = 0.0;  // milliseconds
    double p99 = 0.0;
    double max = 0.0;
};
Stats summarise(std::vector<double> milliseconds);

// Calls `frame` `count` times and returns how long each call took, in
// milliseconds.
std::vector<double> timeFrames(unsigned count, const std::function<void()>& frame);

// One measurement: given the application (built, scene managers created)
// it returns the frame times in milliseconds.
using Measure = std::function<std::vector<double>(Application&)>;

struct Case
{
    std::string name;  // e.g. "main menu 800x600"
    unsigned width;
    unsigned height;
    Measure measure;
};

// main() of a frame benchmark: runs every case in a child process and
// prints median, 99th percentile and maximum of each.
int run(int argc, char** argv, const std::vector<Case>& cases);
}  // namespace FrameBench

/*
 * Runs benchmark cases one after another, with one program playing two roles. As the parent, run()
 * starts a virtual display, prepares a folder per case and starts its own executable again with
 * "--case", the case's index and a result path. As the child, it builds the application, lets the
 * case measure itself and writes one time per line to that path. The parent waits for the child to
 * exit before it reads the file, summarises the times and prints a row. The processes share the
 * case list only by index, so both must build it in the same order.
 */
#include "FrameBench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <OgreRoot.h>
#include <SFML/Graphics/RenderWindow.hpp>

#include "Logger/Logger.h"
#include "Shell/Application.h"
#include "Shell/Window.h"
#include "XvfbDisplay.h"

extern char** environ;

namespace FrameBench
{
// Takes its own copy because it sorts. For 600 samples the median is element 300 and p99 is
// element 594 (600 * 99 / 100); for 7 samples they are elements 3 and 6, so p99 equals the
// maximum. An empty input returns all zeros.
Stats summarise(std::vector<double> milliseconds)
{
    Stats stats;
    if (milliseconds.empty())
        return stats;
    std::sort(milliseconds.begin(), milliseconds.end());
    stats.median = milliseconds[milliseconds.size() / 2];
    stats.p99 = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    stats.max = milliseconds.back();
    return stats;
}

std::vector<double> timeFrames(unsigned count, const std::function<void()>& frame)
{
    std::vector<double> times;
    // Reserving up front keeps the vector from reallocating between frames.
    times.reserve(count);
    for (unsigned i = 0; i < count; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        frame();
        // The clock is read before push_back stores the result, so the bookkeeping is not part of
        // the frame's time.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

namespace
{
int runChild(const Case& c, const std::string& resultPath)
{
    // Declared before the application, so it is destroyed after it and outlives its shutdown.
    Logger logger("client", "Korvane");
    Application application;
    application.createSceneManagers();
    // The measurement is of our frame, not of the 60 Hz limiter.
    application.window->getSFMLWindow()->setFramerateLimit(0);
    std::vector<double> times = c.measure(application);
    std::ofstream out(resultPath);
    for (double t : times)
        out << t << "\n";
    return 0;
}

// Reads until the end or the first text that is not a number. A file that can't be opened gives an
// empty list, which summarise() turns into zeros.
std::vector<double> readTimes(const std::string& path)
{
    std::vector<double> times;
    std::ifstream in(path);
    double t = 0.0;
    while (in >> t)
        times.push_back(t);
    return times;
}
}  // namespace

int run(int argc, char** argv, const std::vector<Case>& cases)
{
    // Child: --case <index> <result file>; DISPLAY and XDG_DATA_HOME are set.
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runChild(cases.at(static_cast<size_t>(std::atoi(argv[2]))), argv[3]);

    // One display serves all the cases. The child branch above returns first, so a child never
    // starts another.
    XvfbDisplay display(1920, 1200);
    if (!display.ok())
    {
        std::fprintf(stderr, "%s\n", display.error().c_str());
        return 1;
    }
    // mkdtemp() writes the final name into this array, so it has to be writable.
    char pattern[] = "/tmp/korvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string home = pattern;
    std::printf("%-40s %10s %10s %10s\n", "case", "median ms", "p99 ms", "max ms");
    int failures = 0;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        const std::string folder = home + "/" + std::to_string(i);
        std::filesystem::create_directories(folder + "/Korvane");
        {
            // The inner scope closes the file, and so flushes it, before the child is started.
            std::ofstream cfg(folder + "/Korvane/korvane.cfg");
            cfg << "[OpenGL Rendering Subsystem]\nVideo Mode=" << c.width << "x" << c.height << "\n";
        }
        const std::string result = folder + "/times.txt";
        // These strings are not const because posix_spawn() wants char* arguments. They must live
        // until the call, as childArgv and envp only point into them.
        std::string self = argv[0], flag = "--case", index = std::to_string(i), path = result;
        char* childArgv[] = {&self[0], &flag[0], &index[0], &path[0], nullptr};
        std::string displayVar = "DISPLAY=" + display.name(), homeVar = "XDG_DATA_HOME=" + folder,
                    audioVar = "ALSOFT_DRIVERS=null", cacheVar = "MESA_SHADER_CACHE_DISABLE=true";
        std::vector<char*> envp;
        for (char** e = environ; *e != nullptr; ++e)
        {
            // The inherited values are dropped, since a lookup could find them ahead of the ones
            // added below.
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
                envp.push_back(*e);
        }
        envp.push_back(&displayVar[0]);
        envp.push_back(&homeVar[0]);
        envp.push_back(&audioVar[0]);
        envp.push_back(&cacheVar[0]);
        envp.push_back(nullptr);
        // The engine's and the audio library's chatter goes to a file.
        const std::string output = folder + "/output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must follow the open: standard error becomes a copy of standard output, which by then is
        // the file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        int status = 0;
        int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, childArgv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The order matters: waitpid() is reached only if the spawn succeeded and pid is valid. A
        // child ended by a signal fails the WIFEXITED test, and the remaining cases still run.
        if (spawned != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            std::printf("%-40s failed (see %s/output.txt)\n", c.name.c_str(), folder.c_str());
            ++failures;
            continue;
        }
        std::vector<double> times = readTimes(result);
        Stats stats = summarise(times);
        std::printf("%-40s %10.2f %10.2f %10.2f   (%zu frames)\n", c.name.c_str(), stats.median, stats.p99, stats.max,
                    times.size());
    }
    // After a failure the folders stay, because the printed message points to the output file in
    // them.
    if (failures == 0)
        std::filesystem::remove_all(home);
    return failures == 0 ? 0 : 1;
}
}  // namespace FrameBench

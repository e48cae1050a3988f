#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ScopedDataHome.h"

XvfbDisplay::XvfbDisplay(int width, int height)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        _error = "pipe failed";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    try
    {
        _server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset", "+extension", "GLX"},
            std::nullopt, fds[1], true);
    }
    catch (const std::runtime_error& e)
    {
        _error = e.what();
        close(fds[0]);
        close(fds[1]);
        return;
    }
    close(fds[1]);

    // Xvfb writes its display number once it accepts connections (and a
    // complaint on its standard error for every number already taken).
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty())
    {
        _error = "Xvfb did not report a display";
        return;
    }
    _name = ":" + number;
}

XvfbDisplay::~XvfbDisplay()
{
    if (!_server)
        return;
    const pid_t pid = _server->id();
    if (_server->terminate() || _name.empty())
        return;
    // Killed, it could not take its socket and lock file away: a test run
    // leaves nothing behind on the machine, so they go here (the lock file
    // names the server that holds it; another server's stays).
    std::fprintf(stderr, "Xvfb %s did not end on SIGTERM within 5 s: killed\n", _name.c_str());
    const std::string number = _name.substr(1);
    const std::string lock = "/tmp/.X" + number + "-lock";
    long owner = 0;
    std::ifstream(lock) >> owner;
    if (owner != pid)
        return;
    std::remove(("/tmp/.X11-unix/X" + number).c_str());
    std::remove(lock.c_str());
}

int runTestsOnXvfb(int argc, char** argv, int width, int height)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to discover them) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Every test process gets a per-user folder of its own: ctest runs the
    // cases of one program side by side, and they write korvane.cfg.
    ScopedDataHome* home = new ScopedDataHome("client");
    XvfbDisplay* display = new XvfbDisplay(width, height);
    if (!display->ok())
    {
        std::fprintf(stderr, "%s\n", display->error().c_str());
        delete display;
        delete home;
        return 1;
    }
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Mesa would keep compiled shaders under the user's cache folder.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    delete display;
    delete home;
    _exit(result);
}

#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedDataHome.h"

extern char** environ;

XvfbDisplay::XvfbDisplay(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
    {
        _error = "pipe failed";
        return;
    }
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
                                     "-noreset", "+extension", "GLX"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // fork and exec rather than posix_spawn: the server must die with the
    // test process (a crashed test would otherwise leave it running, holding
    // the output that ctest waits on).
    pid_t parent = getpid();
    _pid = fork();
    if (_pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (_pid < 0)
    {
        _error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        _pid = -1;
        close(fds[0]);
        return;
    }

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof(buffer));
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
    if (_pid > 0)
    {
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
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

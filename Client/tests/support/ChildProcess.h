#pragma once

// Small programs the client tests drive (Xvfb, xdotool, xclip), started
// without a shell; each ends when the test process ends, crashed or not.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class ChildProcess
{
public:
    // Starts the program (looked up on PATH). `input`, when given, is written
    // to its standard input, which is then closed; its standard output is
    // kept for output(). `passFd` stays open in the program. Its standard
    // error is the test's unless `quiet`. Throws std::runtime_error when it
    // cannot start.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input = {},
                          int passFd = -1, bool quiet = false);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the end, calling `whileWaiting` between looks (a test pumps
    // its window's events there); the exit code, or none on time-out (the
    // program is then killed).
    std::optional<int> wait(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting = {});
    // What it wrote to its standard output, once it has ended.
    const std::string& output() const { return captured; }
    pid_t id() const { return pid; }
    // SIGTERM, then SIGKILL if it has not ended within five seconds; false
    // when it had to be killed.
    bool terminate();

private:
    void drainOutput();

    pid_t pid = -1;
    int outFd = -1;
    std::string captured;
};

// Runs a program to its end within the deadline; true when it exits with 0.
bool runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = std::chrono::seconds(10));

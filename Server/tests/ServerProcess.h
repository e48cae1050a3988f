#pragma once

// Runs the real `server` program beside the test binary, with a per-user
// folder of its own, and reads what it prints.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class ServerProcess
{
public:
    // A fresh per-user folder under the test binary's own.
    ServerProcess();
    ~ServerProcess();

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The server's own folder, $XDG_DATA_HOME/KorvaneServer.
    std::string serverFolder() const { return home + "/KorvaneServer"; }
    std::string configPath() const { return serverFolder() + "/server.conf"; }
    void writeConfig(const std::string& text) const;

    // Starts bin/server with the arguments; output goes to a file.
    void start(const std::vector<std::string>& args);
    // Starts with port argument 0 and waits for the "running" line; false
    // when it does not come.
    bool startOnFreePort(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Waits until the output holds `text`.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const;
    // Waits until the output holds one of the texts; its index, or -1.
    int waitForAnyOutput(const std::vector<std::string>& texts, std::chrono::milliseconds timeout) const;
    std::string output() const;
    // The port from the "Server running on port N..." line.
    std::optional<unsigned> runningPort() const;

    // Waits for the program to end; its exit code, or none on time-out
    // (then it is killed).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // A signal (SIGTERM by default), then waitForExit.
    std::optional<int> stop(std::chrono::milliseconds timeout = std::chrono::seconds(10), int signal = 15);
    bool running() const { return pid > 0; }
    pid_t processId() const { return pid; }

private:
    std::string home;
    std::string outputPath;
    pid_t pid = -1;
};

std::string readFile(const std::string& path);
// A UDP port that was free a moment ago (bound to 0 and released).
unsigned freeUdpPort();

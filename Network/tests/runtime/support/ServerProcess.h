#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

// The real dedicated server (bin/server beside the test binary) in a process
// of its own, with its own per-user folder and server.conf, on a port the
// system picks.
class ServerProcess
{
public:
    struct Options
    {
        int minPlayerCount = 2;
        int maxPlayerCount = 4;
        int secondsBeforeGameStart = 1;
        std::string name = "Runtime Test Server";
        std::string motd = "Loopback only";
    };

    // Path of bin/server beside the running test, empty when it is missing.
    static std::string serverPath();
    explicit ServerProcess(const Options& options);
    ~ServerProcess();

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return _pid > 0; }
    // Known once waitUntilListening has returned true.
    uint16_t port() const { return _port; }
    // Waits for the server's "running" line in its log and reads the port
    // from it.
    bool waitUntilListening(std::chrono::milliseconds timeout);
    // The server's log file as it stands.
    std::string log() const;
    // Whether the process is still alive.
    bool alive() const;

private:
    std::string _home;
    uint16_t _port = 0;
    pid_t _pid = -1;
};

#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

// Runs the real `korvane` program (or a copy of it elsewhere) as a player
// would start it, with a per-user folder of its own under a fresh temporary
// folder, and keeps what it prints.
class ClientProcess
{
public:
    ClientProcess();
    ~ClientProcess();  // kills a program still running, removes the folder

    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // $XDG_DATA_HOME of the program and its own folder inside it.
    const std::string& home() const { return _home; }
    std::string userFolder() const { return _home + "/Korvane"; }
    // A scratch folder inside the temporary folder, for the test's own files.
    std::string scratch(const std::string& name) const;

    void setEnv(const std::string& name, const std::string& value) { _env[name] = value; }
    // Program path (default: korvane beside the test) and working folder (default: the temporary folder).
    void start(const std::string& program = "", const std::string& workingDirectory = "");
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, then the wait.
    std::optional<int> stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool running() const { return _pid > 0; }
    pid_t processId() const { return _pid; }

    std::string output() const;  // standard output and error, interleaved
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const;
    bool waitForFileText(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) const;

private:
    std::string _root;
    std::string _home;
    std::string _outputPath;
    std::map<std::string, std::string> _env;
    pid_t _pid = -1;
};

std::string readWholeFile(const std::string& path);
bool fileExists(const std::string& path);
// Recursive copy and removal, for tests that need a program folder of their own.
void copyTree(const std::string& from, const std::string& to);
void removeTree(const std::string& path);

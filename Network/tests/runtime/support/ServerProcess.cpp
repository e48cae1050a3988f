/*
 * Runs the server binary as a child process for the lifetime of one object. The constructor writes
 * a config into a fresh temporary folder, points the child's XDG_DATA_HOME at it and spawns the
 * child with its output captured to a file. A caller then uses waitUntilListening, which polls the
 * log until it can fill in the port. A missing binary, a failed mkdtemp or a failed spawn leaves
 * _pid at -1, which the other methods read as "no process". The destructor stops the child before
 * it deletes the folder.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Utils.h"

extern char** environ;

namespace fs = std::filesystem;

std::string ServerProcess::serverPath()
{
    std::string path = executableDirPath("server");
    return fs::exists(path) ? path : std::string();
}

ServerProcess::ServerProcess(const Options& options)
{
    const std::string path = serverPath();
    if (path.empty())
        return;

    // mkdtemp overwrites the X characters in place, so it needs this writable string; _home is set
    // only once the folder exists, which tells the destructor whether there is anything to remove.
    std::string home = (fs::temp_directory_path() / "korvane-rt-server-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return;
    _home = home;
    fs::create_directories(fs::path(_home) / "KorvaneServer");
    {
        // The inner scope closes and flushes the stream before the child is spawned, so the server
        // cannot read a half-written file.
        std::ofstream conf(fs::path(_home) / "KorvaneServer" / "server.conf");
        conf << "[Game]\n"
             << "MaxPlayerCount=" << options.maxPlayerCount << "\n"
             << "MinPlayerCount=" << options.minPlayerCount << "\n"
             << "SecondsBeforeGameStart=" << options.secondsBeforeGameStart << "\n"
             << "\n[Server]\n"
             << "MOTD=" << options.motd << "\n"
             << "Name=" << options.name << "\n"
             << "RegisterOnZelk=false\n"
             << "RequireAuthentification=false\n\n";
    }

    // The environment of this process with our own per-user folder.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // rfind with position 0 is a prefix test. An inherited entry is dropped because a second
        // one with the same name would make it unclear which the child sees.
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("XDG_DATA_HOME=" + _home);
    // These pointers refer into the strings of env, so env must not change from here until the
    // spawn.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Port 0: the server binds a port the system picks and logs it, so no
    // other test can take it between a pick and the bind.
    std::string portText = "0";
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), portText.data(), nullptr};

    const std::string out = (fs::path(_home) / "stdout.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added: stdout is opened on the file first, then stderr is made
    // a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, so 0 is the success case.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        _pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ServerProcess::~ServerProcess()
{
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        bool reaped = false;
        // Polls for up to 200 x 10 ms, about two seconds, so that the server can shut down by
        // itself.
        for (int i = 0; i < 200 && !reaped; ++i) {
            if (::waitpid(_pid, &status, WNOHANG) == _pid)
                reaped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows ends and leaves
        // no zombie.
        if (!reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
        }
    }
    if (!_home.empty()) {
        std::error_code ignored;
        // The error_code overload reports failure without throwing a filesystem_error out of the
        // destructor.
        fs::remove_all(_home, ignored);
    }
}

bool ServerProcess::alive() const
{
    if (_pid <= 0)
        return false;
    // A peek that does not reap the child.
    siginfo_t info{};
    // WNOWAIT leaves an exited child waitable, so the pid stays reserved and the destructor can
    // still signal and reap it. With WNOHANG, a child that is still running gives a result of 0
    // and si_pid 0.
    if (::waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

std::string ServerProcess::log() const
{
    std::ostringstream text;
    // The first file that opens wins, even if it is empty; the captured output serves only while
    // the server has no log file of its own.
    for (const char* name : {"KorvaneServer/server.log", "stdout.txt"}) {
        std::ifstream in(fs::path(_home) / name);
        if (in) {
            text << in.rdbuf();
            return text.str();
        }
    }
    return text.str();
}

bool ServerProcess::waitUntilListening(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = log();
        const std::string running = "Server running on port ";
        const size_t at = text.find(running);
        if (at != std::string::npos) {
            char* end = nullptr;
            // For "Server running on port 40123..." this gives 40123 and end points at the dots.
            // If only "401" has been written so far, end points at nothing and the loop reads the
            // log again.
            const unsigned long port = std::strtoul(text.c_str() + at + running.size(), &end, 10);
            // Only a whole line counts: the number may still be being written.
            if (std::string(end).rfind("...", 0) == 0) {
                if (port == 0 || port > 65535)
                    return false;
                _port = static_cast<uint16_t>(port);
                return true;
            }
        }
        // Checked after the log, so a line already written still counts, while a dead server ends
        // the wait before the deadline.
        if (!alive())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

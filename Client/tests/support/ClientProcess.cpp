/*
 * Runs the client as a separate process in a temporary directory of its own, with its data home
 * and its output file inside. start() launches it and sends both output streams to that file,
 * which the waiting methods read again and again until a text appears. waitForExit() reaps the
 * process and sets _pid to -1, so neither a later stop() nor the destructor signals a pid that may
 * belong to another process by then.
 */
#include "ClientProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Utils.h"

extern char** environ;

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so the waiting methods can poll for one that does
// not exist yet.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void copyTree(const std::string& from, const std::string& to)
{
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void removeTree(const std::string& path)
{
    // The error code overload does not throw on a failed removal, which matters because the
    // destructor calls this.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

ClientProcess::ClientProcess()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-client-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _root = buffer.data();
    _home = _root + "/home";
    mkdir(_home.c_str(), 0755);
    _outputPath = _root + "/output.txt";
}

ClientProcess::~ClientProcess()
{
    if (_pid > 0)
    {
        // Killed and reaped before the tree is removed, so the program cannot write into it
        // meanwhile.
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    removeTree(_root);
}

std::string ClientProcess::scratch(const std::string& name) const
{
    std::string path = _root + "/" + name;
    // The result is not checked: a second call with the same name finds the directory there and
    // returns the same path.
    mkdir(path.c_str(), 0755);
    return path;
}

void ClientProcess::start(const std::string& program, const std::string& workingDirectory)
{
    std::string path = program.empty() ? executableDirPath("korvane") : program;
    std::string argv0 = path;
    char* argv[] = {&argv0[0], nullptr};

    std::map<std::string, std::string> env = _env;
    // Set after the copy, so it wins over an XDG_DATA_HOME in _env.
    env["XDG_DATA_HOME"] = _home;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
    {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // An inherited variable that is also in `env` is left out, so the program sees one value
        // for each of those names. With HOME in both, only the entry from `env` is passed on.
        if (env.count(name) == 0)
            envStrings.push_back(entry);
    }
    for (const auto& entry : env)
        envStrings.push_back(entry.first + "=" + entry.second);
    // The pointers are taken once envStrings is complete, because a further push_back could move
    // the strings.
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncated at each start, so output() holds the latest run alone.
    posix_spawn_file_actions_addopen(&actions, 1, _outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: standard error copies descriptor 1 after it was opened
    // on the file, so both streams share one position and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string cwd = workingDirectory.empty() ? _root : workingDirectory;
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    int rc = posix_spawn(&_pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. The pid is unspecified then, so it is reset
    // before the throw.
    if (rc != 0)
    {
        _pid = -1;
        throw std::runtime_error("cannot start " + path);
    }
}

std::optional<int> ClientProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (_pid <= 0)
        return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true)
    {
        int status = 0;
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid)
        {
            _pid = -1;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        // Checked after the look at the process, so even a timeout of zero notices one that has
        // already ended.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
    return std::nullopt;
}

// Returns the exit code, or none when nothing was running or when the program outlasted the
// timeout and was killed.
std::optional<int> ClientProcess::stop(std::chrono::milliseconds timeout)
{
    if (_pid > 0)
        kill(_pid, SIGTERM);
    return waitForExit(timeout);
}

std::string ClientProcess::output() const
{
    return readWholeFile(_outputPath);
}

bool ClientProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const
{
    return waitForFileText(_outputPath, text, timeout);
}

bool ClientProcess::waitForFileText(const std::string& path, const std::string& text,
                                    std::chrono::milliseconds timeout) const
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do
    {
        // The whole file is searched each time, so a text that arrives in two writes is still
        // found.
        if (readWholeFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

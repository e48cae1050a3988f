/*
 * Runs the server as a child process in a fresh data folder, sends its standard output and error
 * to one file, and follows its progress by rereading that file until a text shows up or time runs
 * out. start() sets pid; waitForExit() and stop() collect the exit status and put pid back to -1.
 * So pid > 0 means started and not yet collected, even if the program has already ended, and the
 * destructor kills and reaps just such a child.
 */
#include "ServerProcess.h"

#include "Utils.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A file that cannot be opened gives an empty string, so polling for output that is not there yet
// simply finds nothing.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned freeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

ServerProcess::ServerProcess()
{
    const char* base = std::getenv("XDG_DATA_HOME");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/srv-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    home = buffer.data();
    // Made here so that writeConfig() can open its file before the server has ever run.
    mkdir(serverFolder().c_str(), 0755);
    outputPath = home + "/output.txt";
}

ServerProcess::~ServerProcess()
{
    if (pid > 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void ServerProcess::writeConfig(const std::string& text) const
{
    std::ofstream out(configPath(), std::ios::binary | std::ios::trunc);
    out << text;
}

void ServerProcess::start(const std::vector<std::string>& args)
{
    const std::string program = executableDirPath("server");
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    // The inherited XDG_DATA_HOME is left out: with two entries of that name, the lookup could
    // find the wrong one.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0)
            envStrings.emplace_back(*e);
    envStrings.push_back("XDG_DATA_HOME=" + home);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened on the file first, then 2 becomes a copy of it.
    // Both share one file offset, so output and errors follow each other instead of overwriting.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
    {
        // A failed spawn leaves pid unspecified, and the destructor must not signal a stray
        // number.
        pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

bool ServerProcess::startOnFreePort(std::chrono::milliseconds timeout)
{
    start({"0"});
    return waitForOutput("Server running on port", timeout) && runningPort().has_value();
}

std::string ServerProcess::output() const
{
    return readFile(outputPath);
}

bool ServerProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const
{
    return waitForAnyOutput({text}, timeout) == 0;
}

int ServerProcess::waitForAnyOutput(const std::vector<std::string>& texts, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const std::string text = output();
        // The lowest index wins when several texts are present, whichever was printed first. The
        // output is searched before the clock is checked, so even a zero timeout looks once.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (text.find(texts[i]) != std::string::npos)
                return static_cast<int>(i);
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<unsigned> ServerProcess::runningPort() const
{
    const std::string text = output();
    const std::string marker = "Server running on port ";
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    // strtoul stops at the first character that is not a digit: "port 4242..." gives 4242.
    return static_cast<unsigned>(std::strtoul(text.c_str() + at + marker.size(), nullptr, 10));
}

std::optional<int> ServerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
        {
            pid = -1;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            // A death by signal is told apart as in a shell: SIGKILL (9) gives 137.
            return 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    return std::nullopt;
}

std::optional<int> ServerProcess::stop(std::chrono::milliseconds timeout, int signal)
{
    if (pid <= 0)
        return std::nullopt;
    // A child that has already ended keeps its pid until it is reaped, so the signal cannot hit
    // another process and the real exit code still comes back.
    kill(pid, signal);
    return waitForExit(timeout);
}

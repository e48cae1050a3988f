#include "ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

uint16_t ServerProcess::freeUdpPort()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        socklen_t length = sizeof(address);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

ServerProcess::ServerProcess(const Options& options)
{
    const std::string path = serverPath();
    if (path.empty())
        return;

    std::string home = (fs::temp_directory_path() / "korvane-rt-server-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return;
    _home = home;
    fs::create_directories(fs::path(_home) / "KorvaneServer");
    {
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

    _port = freeUdpPort();
    if (_port == 0)
        return;

    // The environment of this process with our own per-user folder.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("XDG_DATA_HOME=" + _home);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string portText = std::to_string(_port);
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), portText.data(), nullptr};

    const std::string out = (fs::path(_home) / "stdout.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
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
        for (int i = 0; i < 200 && !reaped; ++i) {
            if (::waitpid(_pid, &status, WNOHANG) == _pid)
                reaped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
        }
    }
    if (!_home.empty()) {
        std::error_code ignored;
        fs::remove_all(_home, ignored);
    }
}

bool ServerProcess::alive() const
{
    if (_pid <= 0)
        return false;
    // A peek that does not reap the child.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

std::string ServerProcess::log() const
{
    std::ostringstream text;
    for (const char* name : {"KorvaneServer/server.log", "stdout.txt"}) {
        std::ifstream in(fs::path(_home) / name);
        if (in) {
            text << in.rdbuf();
            return text.str();
        }
    }
    return text.str();
}

bool ServerProcess::waitUntilListening(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (log().find("Server running on port") != std::string::npos)
            return true;
        if (!alive())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

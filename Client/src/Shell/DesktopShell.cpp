#include "DesktopShell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "Logger/Logger.h"
#include "Utils.h"

extern char** environ;

namespace
{
// Schemes are case-insensitive: "HTTPS://" is a web address too.
bool isWebAddress(const std::string& address)
{
    const std::string start = toLower(address.substr(0, 8));
    return start.rfind("http://", 0) == 0 || start.rfind("https://", 0) == 0;
}

}  // namespace

void openWithShell(const std::string& address)
{
    if (!isWebAddress(address))
    {
        Logger::instance().error("Refusing to open '{}': not an http or https address", address.substr(0, 200));
        return;
    }
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        Logger::instance().error("Cannot start {}: {}", program, std::strerror(error));
        return;
    }
    // The opener's exit is of no interest, but it must not stay a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

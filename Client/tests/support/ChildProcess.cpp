/*
 * Starts a program with fork and exec, feeds its input, and collects its output through a pipe.
 * The constructor writes the whole input before it returns; wait() then alternates between
 * draining the pipe and looking for the exit. A pid of -1 means there is nothing left to signal or
 * reap, and both wait() and terminate() check for it first.
 */
#include "ChildProcess.h"

#include <csignal>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input, int passFd,
                           bool quiet)
{
    int outPipe[2];
    int inPipe[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of other programs the test starts; a stray copy of a
    // write end would hold back the end of file.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || (input && pipe2(inPipe, O_CLOEXEC) != 0))
        throw std::runtime_error("pipe failed");
    std::vector<std::string> strings(argv);
    // These point into `strings`, which has to stay unchanged until execvp.
    std::vector<char*> args;
    for (std::string& s : strings)
        args.push_back(&s[0]);
    args.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

    // fork rather than posix_spawn: the child must die with the test even
    // when the test crashes, which only the child itself can ask for.
    pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(outPipe[1], 1);
        dup2(input ? inPipe[0] : devNull, 0);
        if (quiet)
            dup2(devNull, 2);
        // dup2 onto itself would keep close-on-exec: clear it instead.
        if (passFd >= 0)
            fcntl(passFd, F_SETFD, 0);
        execvp(args[0], args.data());
        // A failed exec shows up as exit code 127 from wait(). _exit skips the exit handlers and
        // stream buffers copied from the test.
        _exit(127);
    }
    close(devNull);
    close(outPipe[1]);
    if (input)
        close(inPipe[0]);
    if (pid < 0)
    {
        close(outPipe[0]);
        if (input)
            close(inPipe[1]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    outFd = outPipe[0];
    // Lets drainOutput return when the pipe is empty instead of blocking wait() past its deadline.
    fcntl(outFd, F_SETFL, O_NONBLOCK);
    if (input)
    {
        std::size_t written = 0;
        while (written < input->size())
        {
            ssize_t n = ::write(inPipe[1], input->data() + written, input->size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        close(inPipe[1]);
    }
}

ChildProcess::~ChildProcess()
{
    terminate();
    if (outFd >= 0)
        close(outFd);
}

bool ChildProcess::terminate()
{
    if (pid <= 0)
        return true;
    kill(pid, SIGTERM);
    return wait(std::chrono::seconds(5)).has_value();
}

void ChildProcess::drainOutput()
{
    char buffer[4096];
    for (;;)
    {
        ssize_t n = ::read(outFd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        captured.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting)
{
    if (pid <= 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Emptied on each round, since a program facing a full pipe would block and not reach its
        // end.
        drainOutput();
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            // Picks up what was written between the drain above and the exit.
            drainOutput();
            // A death by signal is reported the shell's way: SIGTERM, 15, gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        if (whileWaiting)
            whileWaiting();
        // Sleeps up to 5 ms, less if output arrives.
        pollfd readable{outFd, POLLIN, 0};
        poll(&readable, 1, 5);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    return std::nullopt;
}

bool runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    ChildProcess child(argv);
    std::optional<int> code = child.wait(timeout);
    return code && *code == 0;
}

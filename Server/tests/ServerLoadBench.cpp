// Load benchmark: the server with eight autopilot bots racing, alone and
// with one more peer that floods server-information requests and never
// acknowledges anything.
//
// Part 1 runs the real server program and measures it from outside: CPU per
// second of race, peak resident memory, and the UDP bytes sent to each client
// (every bot talks through a counting relay) against the protocol's own bytes.
// Part 2 runs the same server in this process, driving its loop pass by pass,
// to time each pass while the race runs.
#include "AttackClient.h"
#include "Bot.h"
#include "GameLogic.h"
#include "Logger/Logger.h"
#include "NetworkHandler.h"
#include "ServerConfig.h"
#include "ServerProcess.h"
#include "Utils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

using namespace std::chrono_literals;
using KorvaneBot::Bot;
using KorvaneBot::BotEvent;
using KorvaneBot::BotOptions;

namespace
{
// Must agree with both player counts in Config: with a minimum of 8, the race waits until every
// bot has been admitted.
constexpr int Bots = 8;
// The longest time measured; a race that ends sooner cuts it short.
constexpr auto RaceWindow = 20s;
const char* const Config = "[Game]\nMaxPlayerCount=8\nMinPlayerCount=8\nSecondsBeforeGameStart=1\n";

// Forwards one client's datagrams to the server and back, counting bytes.
class UdpRelay
{
public:
    explicit UdpRelay(std::uint16_t serverPort)
    {
        // The client side. Binding to port 0 lets the system choose a free port, which getsockname
        // then reports.
        front = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(front, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(front, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);

        back = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(serverPort);
        // Connecting a UDP socket fixes its peer, so send and recv need no address and datagrams
        // from other senders are not delivered.
        connect(back, reinterpret_cast<sockaddr*>(&server), sizeof server);
        // Started last, since run() uses both sockets at once.
        thread = std::thread([this] { run(); });
    }

    ~UdpRelay()
    {
        // run() looks at the flag at least every 50 ms when idle, so the join is short. The
        // sockets are closed only after it, while no thread uses them.
        running = false;
        thread.join();
        close(front);
        close(back);
    }

    std::uint16_t port = 0;
    // Payload bytes without IP and UDP headers. Atomic because the measuring thread reads them
    // while the relay runs.
    std::atomic<std::uint64_t> toClient{0};
    std::atomic<std::uint64_t> toServer{0};

private:
    void run()
    {
        // Larger than any UDP payload, so no datagram is cut short.
        std::vector<std::uint8_t> buffer(65536);
        sockaddr_in client{};
        // Zero means that no client has been heard yet. The address of the latest sender is where
        // replies go, so a relay serves one client only.
        socklen_t clientLen = 0;
        while (running)
        {
            pollfd fds[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
            // A time-out leads back to the loop condition, which is how a stop is noticed without
            // traffic.
            if (poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
            {
                clientLen = sizeof client;
                const ssize_t n = recvfrom(front, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&client), &clientLen);
                if (n > 0)
                {
                    toServer += static_cast<std::uint64_t>(n);
                    send(back, buffer.data(), static_cast<std::size_t>(n), 0);
                }
            }
            if (fds[1].revents & POLLIN)
            {
                const ssize_t n = recv(back, buffer.data(), buffer.size(), 0);
                if (n > 0 && clientLen > 0)
                {
                    toClient += static_cast<std::uint64_t>(n);
                    sendto(front, buffer.data(), static_cast<std::size_t>(n), 0,
                           reinterpret_cast<sockaddr*>(&client), clientLen);
                }
            }
        }
    }

    int front = -1;
    int back = -1;
    std::atomic<bool> running{true};
    std::thread thread;
};

// The flooding peer, from its own address: 20,000 requests at once, then
// 20,000 a second, on a new connection whenever the server has closed the
// last one (it never acknowledges, so that comes within seconds).
class Flooder
{
public:
    explicit Flooder(std::uint16_t port) : thread([this, port] { run(port); }) {}
    ~Flooder()
    {
        running = false;
        thread.join();
    }

private:
    void run(std::uint16_t port)
    {
        while (running)
        {
            AttackClient attacker;
            if (!attacker.connect(port, 1, 2s))
                continue;
            attacker.stopAcknowledging();
            attacker.requestInformations(20000);
            // 50 steps of 2,000 requests, 100 ms apart, make 20,000 a second for about five
            // seconds. Then the client is destroyed and the outer loop connects a new one.
            for (int i = 0; i < 50 && running; ++i)
            {
                std::this_thread::sleep_for(100ms);
                attacker.requestInformations(2000);
            }
        }
    }

    // Declared before the thread, so that it is initialised before run() first reads it.
    std::atomic<bool> running{true};
    std::thread thread;
};

// User and system CPU time of a process since its start, in seconds. The process must still exist,
// as its /proc entry is the source.
double cpuSecondsOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain spaces or parentheses, so
    // fields are counted from the last ')' on.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip; // state .. cmajflt
    unsigned long utime = 0;
    unsigned long stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The kernel keeps this high-water mark in kB from the start of the program, so it covers start-up
// as well as the race. Gives 0 if the line is not found.
double peakResidentMiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

// Resident pages of this process alone (shared libraries' pages not counted).
double privateResidentMiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    double kib = 0.0;
    while (std::getline(in, line))
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            kib += std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    return kib / 1024.0;
}

// Counts the calling thread only, which keeps bot and flooder threads in the same process out of
// the loop's figure.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Needs at least Bots ports, one for each bot. A failed connection is not reported here; it shows
// later as a race that never starts.
std::vector<std::unique_ptr<Bot>> startBots(const std::vector<std::uint16_t>& ports)
{
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < Bots; ++i)
    {
        BotOptions options;
        options.login = "bot" + std::to_string(i + 1);
        // Nothing in this benchmark reads the positions.
        options.recordPositions = false;
        bots.push_back(std::make_unique<Bot>(options));
        bots.back()->connect("127.0.0.1", ports[static_cast<std::size_t>(i)]);
    }
    return bots;
}

void measureProcess(benchmark::State& state, bool flood)
{
    ServerProcess server;
    server.writeConfig(Config);
    if (!server.startOnFreePort())
    {
        state.SkipWithError("server did not start");
        return;
    }
    const auto serverPort = static_cast<std::uint16_t>(*server.runningPort());

    std::vector<std::unique_ptr<UdpRelay>> relays;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < Bots; ++i)
    {
        relays.push_back(std::make_unique<UdpRelay>(serverPort));
        ports.push_back(relays.back()->port);
    }
    // Declared after the server and relays, so an early return destroys the bots first.
    auto bots = startBots(ports);
    if (!bots[0]->waitFor(BotEvent::WarmUpTime, 60s))
    {
        state.SkipWithError("the race did not start");
        return;
    }
    // Five seconds of warm-up, then the race runs.
    std::this_thread::sleep_for(6s);
    // The flooder goes straight to the server, past the relays: its load shows in the server's CPU
    // time but its bytes are not in the per-client figures. It starts before the baselines are
    // taken.
    std::unique_ptr<Flooder> flooder = flood ? std::make_unique<Flooder>(serverPort) : nullptr;

    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpuSecondsOf(server.processId());
    std::vector<std::uint64_t> down0, up0, proto0;
    for (int i = 0; i < Bots; ++i)
    {
        down0.push_back(relays[static_cast<std::size_t>(i)]->toClient);
        up0.push_back(relays[static_cast<std::size_t>(i)]->toServer);
        proto0.push_back(bots[static_cast<std::size_t>(i)]->protocolBytes());
    }
    // Serves as the measuring interval: returns at the end of the race or after RaceWindow,
    // whichever comes first.
    const bool ended = bots[0]->waitFor(BotEvent::GameEndCountdown, RaceWindow).has_value();
    const double cpu1 = cpuSecondsOf(server.processId());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Stopped only after the CPU and wall times are taken, because joining its thread can take a
    // while.
    flooder.reset();

    double down = 0.0, up = 0.0, proto = 0.0;
    for (int i = 0; i < Bots; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        down += static_cast<double>(relays[k]->toClient - down0[k]);
        up += static_cast<double>(relays[k]->toServer - up0[k]);
        proto += static_cast<double>(bots[k]->protocolBytes() - proto0[k]);
    }

    state.counters["race_s"] = seconds;
    state.counters["race_ended_early"] = ended ? 1 : 0;
    // One CPU second over a 20 second window gives 5 percent.
    state.counters["cpu_pct_of_core"] = 100.0 * (cpu1 - cpu0) / seconds;
    state.counters["peak_rss_MiB"] = peakResidentMiB(server.processId());
    state.counters["private_rss_MiB"] = privateResidentMiB(server.processId());
    state.counters["sent_B_per_s_per_client"] = down / Bots / seconds;
    state.counters["proto_B_per_s_per_client"] = proto / Bots / seconds;
    // What the transport adds to the protocol's bytes: 1,100 sent for 1,000 of protocol gives 10
    // percent.
    state.counters["transport_overhead_pct"] = proto > 0 ? 100.0 * (down - proto) / proto : 0.0;
    state.counters["received_B_per_s_per_client"] = up / Bots / seconds;

    bots.clear();
    server.stop();
}

// The calling thread is the server's loop here: nothing advances the race unless onTimeout is
// called.
void measurePasses(benchmark::State& state, bool flood)
{
    ServerConfig config(userDataPath("bench-server.conf", "KorvaneServer"));
    {
        // The inner block closes the stream, so the text is written out before load() reads it.
        std::ofstream out(userDataPath("bench-server.conf", "KorvaneServer"));
        out << Config;
    }
    config.load();
    NetworkHandler handler(new GameLogic(true, false), &config);
    if (!handler.start(0))
    {
        state.SkipWithError("in-process server did not start");
        return;
    }
    // All bots share the one port the system chose for start(0); no relays are used.
    auto bots = startBots(std::vector<std::uint16_t>(Bots, handler.getPort()));

    std::unique_ptr<Flooder> flooder;
    std::vector<double> passes;
    bool seenRacing = false;
    double cpu = 0.0;
    double racingWall = 0.0;
    // Bounds the lobby, warm-up and race together, so a race that never starts cannot hang the
    // benchmark.
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    std::chrono::steady_clock::time_point raceStart;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(NetworkHandler::LoopPeriodMs)));
        const auto t1 = std::chrono::steady_clock::now();
        // Sampled before the pass, so the pass that ends the race is still counted and the one
        // that starts it is not.
        const bool racing = handler.getGameLogic()->getState() == GameLogic::Racing;
        if (racing && !seenRacing)
        {
            seenRacing = true;
            raceStart = t1;
            if (flood)
                flooder = std::make_unique<Flooder>(handler.getPort());
        }
        const double c0 = threadCpuSeconds();
        // The step is the sleep as measured, which may be longer than LoopPeriodMs.
        handler.onTimeout(std::chrono::duration<float>(t1 - t0).count());
        const auto t2 = std::chrono::steady_clock::now();
        if (racing)
        {
            cpu += threadCpuSeconds() - c0;
            passes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
        if (seenRacing && (!racing || t2 - raceStart >= RaceWindow))
        {
            // Includes the sleeps between passes, so the CPU percentage below is the loop's share
            // of a core, not of its busy time.
            racingWall = std::chrono::duration<double>(t2 - raceStart).count();
            break;
        }
    }
    flooder.reset();
    bots.clear();
    // The statistics below index into the list and need at least one entry.
    if (passes.empty())
    {
        state.SkipWithError("no racing pass");
        return;
    }
    std::sort(passes.begin(), passes.end());
    state.counters["passes"] = static_cast<double>(passes.size());
    state.counters["pass_median_us"] = passes[passes.size() / 2];
    // With 250 sorted passes this is index 247, and the median above is index 125.
    state.counters["pass_p99_us"] = passes[std::min(passes.size() - 1, passes.size() * 99 / 100)];
    state.counters["pass_max_us"] = passes.back();
    state.counters["loop_cpu_pct_of_core"] = 100.0 * cpu / racingWall;
}

void BM_ServerEightBots(benchmark::State& state, bool flood)
{
    // Its own per-user folder, never the real home.
    static std::string home = [] {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/korvane-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", dir, 1);
        return std::string(dir);
    }();
    // Constructed after home has set the data folder, and once for both variants.
    static Logger logger("server", "KorvaneServer");
    for (auto _ : state)
    {
        // The two parts run one after the other, so they do not compete for the CPU. Their counter
        // names differ, so both sets appear in one result.
        measureProcess(state, flood);
        measurePasses(state, flood);
    }
}
} // namespace

// A single iteration already takes a full race in each part. Real time is reported because this
// thread mostly sleeps.
BENCHMARK_CAPTURE(BM_ServerEightBots, alone, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ServerEightBots, flooded, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

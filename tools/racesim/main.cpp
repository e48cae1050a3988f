// racesim --seed S --players N [--dt 0.01] [--role local|server|mirror] (--help)
//
// Runs one whole race with autopilot ships, without any display, and prints
// every event, the final ranking and, last, "hash <hex>" over the final
// state. The same arguments give the same output.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "Autopilot.h"
#include "GameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "RaceReport.h"
#include "TrackGenerator.h"
#include "Utils.h"

namespace
{
constexpr int WARM_UP_SECONDS = 3;
// A race that has not ended after this much race time never will.
constexpr double TIME_LIMIT_SECONDS = 1800.0;
// USAGE repeats this bound as a literal 64, so the two must change together.
constexpr long MAX_PLAYERS = 64;
// The smallest step keeps a race within TIME_LIMIT_SECONDS / MIN_DT ticks:
// 18 million, a few minutes at most.
constexpr float MIN_DT = 0.0001f;
constexpr float MAX_DT = 0.1f;

struct Options
{
    int seed = 0;
    long players = 0;
    float dt = 0.01f;
    std::string role = "local";
};

const char* const USAGE = R"(usage: racesim --seed S --players N [--dt SECONDS] [--role ROLE]
Runs one whole race of autopilot ships without a display and prints every
event, the final ranking and, last, "hash <hex>" over the final state. The
same arguments give the same output.
  --seed S        the track's seed, a 32-bit integer (required)
  --players N     ships in the race, 1 to 64 (required)
  --dt SECONDS    the time step, 0.0001 to 0.1 (default 0.01)
  --role ROLE     local: a local race; a single ship races on to the end,
                  more end the race when one ship is left;
                  server: the server's race, which ends when one ship is
                  left, a single ship included;
                  mirror: a client's copy of an online race: no contacts
                  between ships, mines and bonuses, and it ends when no
                  ship is racing (default local)
  --help          print this text
)";
bool parseLong(const std::string& text, long& value)
{
    // On an empty string strtol stops at the terminator, which would pass the end check below as a
    // valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno is set when the number does not fit a long, and a character left at end rejects input
    // such as "12x". On failure value keeps what it had.
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    value = parsed;
    return true;
}

// Reads name and value pairs from left to right; a repeated option keeps its last value. On a
// false return error holds the message and options may be partly filled, so the caller must not
// use it.
bool parseOptions(int argc, char** argv, Options& options, bool& help, std::string& error)
{
    bool haveSeed = false;
    bool havePlayers = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--help")
        {
            help = true;
            return true;
        }
        if (i + 1 >= argc)
        {
            error = "missing value after " + name;
            return false;
        }
        // Taken whatever it looks like: "--seed -5" works, and "--seed --help" is a bad seed, not
        // a call for help.
        const std::string value = argv[++i];
        if (name == "--seed")
        {
            long seed = 0;
            if (!parseLong(value, seed) || seed < INT32_MIN || seed > INT32_MAX)
            {
                error = "bad seed '" + value + "' (a 32-bit integer)";
                return false;
            }
            options.seed = static_cast<int>(seed);
            haveSeed = true;
        }
        else if (name == "--players")
        {
            if (!parseLong(value, options.players) || options.players < 1 || options.players > MAX_PLAYERS)
            {
                error = "bad player count '" + value + "' (1 to " + std::to_string(MAX_PLAYERS) + ")";
                return false;
            }
            havePlayers = true;
        }
        else if (name == "--dt")
        {
            char* end = nullptr;
            const float dt = std::strtof(value.c_str(), &end);
            // The range test is written as a negation so that "nan", which strtof accepts, fails
            // it too. An overflowing value comes back as infinity and is above MAX_DT, so errno is
            // not needed.
            if (value.empty() || end == nullptr || *end != '\0' || !(dt >= MIN_DT && dt <= MAX_DT))
            {
                error = "bad time step '" + value + "' (seconds, 0.0001 to 0.1)";
                return false;
            }
            options.dt = dt;
        }
        else if (name == "--role")
        {
            // run() compares the role only with "mirror" and "local"; without this check a
            // misspelt role would run as the server's race.
            if (value != "local" && value != "server" && value != "mirror")
            {
                error = "bad role '" + value + "' (local, server or mirror)";
                return false;
            }
            options.role = value;
        }
        else
        {
            error = "unknown option " + name;
            return false;
        }
    }
    // Flags are needed because the stored values cannot tell: 0 is both the default seed and a
    // valid one.
    if (!haveSeed || !havePlayers)
    {
        error = "--seed and --players are required";
        return false;
    }
    return true;
}

const char* stateName(IGameLogic::State state)
{
    switch (state)
    {
    case IGameLogic::Created: return "Created";
    case IGameLogic::TrackReady: return "TrackReady";
    case IGameLogic::WarmUp: return "WarmUp";
    case IGameLogic::Racing: return "Racing";
    case IGameLogic::Ended: return "Ended";
    case IGameLogic::Paused: return "Paused";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new state is not handled.
    return "?";
}

int run(const Options& options)
{
    if (!TrackGenerator::loadSlices())
        return 1;

    const bool authoritative = options.role != "mirror";
    // One ship counts as single player only in the local role; with "server" the same count leaves
    // this false.
    const bool singlePlayer = options.role == "local" && options.players == 1;
    GameLogic logic(authoritative, singlePlayer);
    RaceReport report(std::cout);
    // Registered before players, track and start, so that events raised by those steps are counted
    // as well. They carry tick 0, since the loop stamps its first tick as 1.
    logic.addListener(&report);

    for (long i = 1; i <= options.players; ++i)
        logic.getPlayerManager()->addPlayer("Ship" + std::to_string(i));

    std::cout << "racesim seed " << options.seed << " players " << options.players << " dt " << options.dt << " role "
              << options.role << '\n';
    logic.generateTrack(options.seed);
    logic.start(WARM_UP_SECONDS);

    Autopilot autopilot(logic);
    // The division is cut to a whole number: dt 0.01 gives 180000 ticks, but 0.1 gives 17999,
    // because the float nearest to 0.1 is slightly larger than 0.1.
    const auto maxTicks = static_cast<std::uint64_t>(TIME_LIMIT_SECONDS / options.dt);
    std::uint64_t tick = 0;
    while (logic.getState() != IGameLogic::Ended && tick < maxTicks)
    {
        ++tick;
        // Set before the ships are steered and the race moves on, so that events raised by either
        // call carry the current tick.
        report.setTick(tick);
        autopilot.drive();
        logic.update(options.dt);
    }

    std::cout << "state " << stateName(logic.getState()) << " after " << tick << " ticks\n";
    unsigned rank = 0;
    for (const RankingEntry& entry : logic.getRanking())
        std::cout << "rank " << ++rank << ' ' << entry.player->getName() << " chunk " << entry.chunkId << " progress "
                  << entry.progress << '\n';
    // The event count goes into the hash, so read it only after the loop has finished.
    const std::uint64_t hash = hashRace(logic, report.getEventCount());
    // Padded to 16 digits, so 0x1f prints as 000000000000001f. std::dec puts the stream back to
    // decimal.
    std::cout << "hash " << std::hex << std::setw(16) << std::setfill('0') << hash << std::dec << '\n';
    std::cout.flush();
    logic.removeListener(&report);

    // A race cut off by the tick limit still prints its ranking and hash above, but exits with 1.
    if (logic.getState() != IGameLogic::Ended)
    {
        std::cerr << "racesim: the race did not end within " << TIME_LIMIT_SECONDS << " s of race time\n";
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    Options options;
    bool help = false;
    std::string error;
    if (!parseOptions(argc, argv, options, help, error))
    {
        std::cerr << "racesim: " << error << '\n' << USAGE;
        return 2;
    }
    if (help)
    {
        std::cout << USAGE;
        return 0;
    }
    try
    {
        // Options are handled before this call, so the help text and usage errors are written
        // before any output is redirected.
        redirectOutput("racesim.log", "Korvane");
        Logger logger("racesim", "Korvane");
        return run(options);
    }
    catch (const std::exception& e)
    {
        std::cerr << "racesim: " << e.what() << '\n';
        return 1;
    }
}

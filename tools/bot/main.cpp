// bot: a scripted game client for trying a server by hand.
//   bot [--host H] [--port P] [--login NAME] [--count N] [--token T] [--idle] [--seconds S] [--positions]
// Connects N bots (NAME, NAME2, ...), races with the autopilot and prints what
// they receive, one line per event, until S seconds have passed (default: until
// interrupted).
#include "Bot.h"
#include "Logger/Logger.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Written by the signal handler and polled by the print loop in main. A handler may do very
// little, so it only sets this flag and leaves the closing of connections to main.
std::atomic<bool> stop{false};

void onSignal(int)
{
    stop = true;
}

const char* const USAGE = R"(usage: bot [--host H] [--port P] [--login NAME] [--count N] [--token T]
           [--idle] [--seconds S] [--positions]
Connects N scripted players to a running server, races with the autopilot
and prints what they receive, one line per event.
  --host H       the server's host name or address (default 127.0.0.1)
  --port P       the server's UDP port, 1 to 65535 (default 7896)
  --login NAME   the first bot's login; the others add 2, 3, ... (default bot)
  --count N      how many bots connect, 1 to 64 (default 1)
  --token T      the join token every bot presents, for a server that
                 requires authentication (see the README)
  --idle         send zero inputs instead of driving
  --seconds S    stop after S seconds (default: run until interrupted)
  --positions    also print every position message
  --help         print this text
The log goes to bot.log in the KorvaneBot per-user folder.
)";

int usage()
{
    std::cerr << USAGE;
    return 2;
}

// Accepts only a whole decimal number: "12" passes, "12x" stops at the x and fails, and an empty
// text fails because nothing was read. The value is written even on failure, so callers must look
// at the result, and ranges are theirs to check.
bool parseNumber(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    long port = 7896;
    long count = 1;
    // Negative means no time limit; the option itself accepts 0 and up.
    long seconds = -1;
    KorvaneBot::BotOptions options;
    bool printPositions = false;

    // Numeric options look at the next argument and step over it only when it parses and is in
    // range. Otherwise the chain runs on to usage(): "--port 70000" parses but fails the upper
    // bound, and the program ends with code 2. A missing value ends the same way, as hasValue is
    // false for the last argument.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help")
        {
            std::cout << USAGE;
            return 0;
        }
        if (arg == "--host" && hasValue)
            host = argv[++i];
        else if (arg == "--port" && hasValue && parseNumber(argv[i + 1], port) && port > 0 && port < 65536)
            ++i;
        else if (arg == "--login" && hasValue)
            options.login = argv[++i];
        else if (arg == "--count" && hasValue && parseNumber(argv[i + 1], count) && count > 0 && count <= 64)
            ++i;
        else if (arg == "--token" && hasValue)
            options.token = argv[++i];
        else if (arg == "--seconds" && hasValue && parseNumber(argv[i + 1], seconds) && seconds >= 0)
            ++i;
        else if (arg == "--idle")
            options.driving = KorvaneBot::BotOptions::Driving::Idle;
        else if (arg == "--positions")
            printPositions = true;
        else
            return usage();
    }
    // When off, the bots only count positions, so the list copied on each print pass stays
    // shorter.
    options.recordPositions = printPositions;

    Logger logger("bot", "KorvaneBot");
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    std::vector<std::unique_ptr<KorvaneBot::Bot>> bots;
    for (long i = 0; i < count; ++i)
    {
        KorvaneBot::BotOptions o = options;
        // The second bot, i = 1, gets the suffix 2, which gives bot, bot2, bot3.
        if (i > 0)
            o.login += std::to_string(i + 1);
        bots.push_back(std::make_unique<KorvaneBot::Bot>(o));
        if (!bots.back()->connect(host, static_cast<std::uint16_t>(port)))
        {
            // Returning destroys the bots started so far, and their destructors close the
            // connections.
            std::cerr << "bot: cannot start a connection to " << host << ":" << port << "\n";
            return 1;
        }
    }

    // For each bot, the index of its first unprinted event. This works because a bot's list only
    // grows, so each pass resumes where the last one ended.
    std::vector<std::size_t> printed(bots.size(), 0);
    const auto start = std::chrono::steady_clock::now();
    while (!stop)
    {
        for (std::size_t i = 0; i < bots.size(); ++i)
        {
            const auto events = bots[i]->events();
            for (; printed[i] < events.size(); ++printed[i])
            {
                const auto& e = events[printed[i]];
                std::cout << e.time << ' ' << bots[i]->login() << ' ' << KorvaneBot::kindName(e.kind) << ' ' << e.a
                          << ' ' << e.b;
                if (!e.text.empty())
                    std::cout << ' ' << e.text;
                std::cout << '\n';
            }
        }
        std::cout.flush();
        // Checked after printing, so even --seconds 0 makes one pass.
        if (seconds >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto& bot : bots)
        bot->disconnect();
    return 0;
}

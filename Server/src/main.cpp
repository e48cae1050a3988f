#include "GameLogic.h"
#include "LogText.h"
#include "Logger/Logger.h"
#include "NetworkHandler.h"
#include "ServerConfig.h"
#include "TrackGenerator.h"
#include "Utils.h"

#include <curl/curl.h>

#include <csignal>
#include <cstdint>
#include <exception>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

namespace
{
void onStopSignal(int)
{
    NetworkHandler::requestStop();
}

// libcurl's global set-up is not thread-safe: done by the entry function
// before the web registration's thread exists, undone after it has ended.
struct CurlGlobal
{
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    ~CurlGlobal()
    {
        if (code == CURLE_OK)
            curl_global_cleanup();
    }
};

void installStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

static int run(int argc, char** argv)
{
    redirectOutput("server.log", "KorvaneServer");
    Logger logger("server", "KorvaneServer");
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Every race generates its track from these profiles: a missing or broken
    // file must stop the server now, with its message, not at the first race.
    if (!TrackGenerator::loadSlices())
        return 1;

    ServerConfig config(userDataPath("server.conf", "KorvaneServer"));
    if (!config.load())
        config.writeDefaults();

    if (config.getBool(RequireAuthentification) && !config.getBool(RegisterOnZelk))
    {
        Logger::instance().error(
            "You can't require ZELK authentication from players without registering the server itself on ZELK.");
        Logger::instance().error("Either disable players' authentication (RequireAuthentification=false) or "
                                 "enable server registering (RegisterOnZelk=true).");
        return 1;
    }

    uint16_t port = static_cast<uint16_t>(config.getInt(Port, 0));
    if (argc > 1)
    {
        int value = 0;
        if (!parseLeadingInt(argv[1], value))
        {
            std::cerr << "Usage: " << argv[0] << " [port]" << std::endl;
            Logger::instance().error("Invalid port argument \"{}\": expected a number", escapeForLog(argv[1]));
            return 2;
        }
        port = static_cast<uint16_t>(value);
    }

    const int configuredMax = config.getInt(MaxPlayerCount, 0);
    if (configuredMax > static_cast<int>(ServerConfig::MaxRacers))
        Logger::instance().info("MaxPlayerCount is {}, but a race has {} start positions: admitting at most {} players",
                                configuredMax, ServerConfig::MaxRacers, ServerConfig::MaxRacers);
    const int configuredMin = config.getInt(MinPlayerCount, 1);
    if (configuredMin > static_cast<int>(config.getMinPlayerCount()))
        Logger::instance().info("MinPlayerCount is {}, but at most {} players are admitted: waiting for {} players",
                                configuredMin, config.getMaxPlayerCount(), config.getMinPlayerCount());

    // Only a registering server talks HTTP; the others skip the TLS set-up
    // (about 2 MB resident).
    std::optional<CurlGlobal> curl;
    if (config.getBool(RegisterOnZelk))
    {
        curl.emplace();
        if (curl->code != CURLE_OK)
        {
            Logger::instance().error("Unable to set up libcurl: {}", curl_easy_strerror(curl->code));
            return 1;
        }
    }

    installStopHandlers();

    bool ok = false;
    {
        NetworkHandler handler(new GameLogic(true, false), &config);
        ok = handler.run(port);
    }
    if (ok)
        Logger::instance().info("Server stopped");
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    try
    {
        return run(argc, argv);
    }
    catch (const std::exception& e)
    {
        // Before the logger exists (no per-user folder) only the console is left.
        std::cerr << "server: " << e.what() << std::endl;
        return 1;
    }
}

#include "Logger/Logger.h"

#include <cassert>
#include <iostream>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "Utils.h"

namespace
{
constexpr std::size_t MAX_FILE_SIZE = 5 * 1024 * 1024;
constexpr std::size_t MAX_FILES = 3;
}

std::atomic<Logger*> Logger::_instance{nullptr};

Logger::Logger(const std::string& name, const std::string& appFolder)
{
    assert(_instance == nullptr);

    try
    {
        auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        // userDataPath failures are the caller's to handle: they propagate.
        const std::string base = userDataPath(name, appFolder);
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(base + ".log", MAX_FILE_SIZE, MAX_FILES);

        auto logger = std::make_shared<spdlog::logger>(name, spdlog::sinks_init_list{console, file});
        logger->flush_on(spdlog::level::trace);
        spdlog::register_logger(logger);
        _logger = std::move(logger);
        _registered = true;
    }
    catch (const spdlog::spdlog_ex& e)
    {
        std::cerr << "Log failed: " << e.what() << std::endl;
        // Keep the console so later lines are not lost and never hit a null logger.
        auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        _logger = std::make_shared<spdlog::logger>(name, console);
        _logger->flush_on(spdlog::level::trace);
    }

    // A second Logger while one lives (a broken precondition) must not
    // displace it: the live one keeps the instance, and with it the file.
    Logger* none = nullptr;
    _instance.compare_exchange_strong(none, this);
}

Logger::Logger(ConsoleOnly)
{
    auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    _logger = std::make_shared<spdlog::logger>("korvane", console);
    _logger->flush_on(spdlog::level::trace);
}

Logger::~Logger()
{
    _logger->flush();
    Logger* self = this;
    _instance.compare_exchange_strong(self, nullptr);
    // Unregister so a later Logger of the same name can start in this process.
    if (_registered)
        spdlog::drop(_logger->name());
}

Logger& Logger::instance()
{
    Logger* live = _instance.load();
    assert(_instance);
    if (live)
        return *live;
    // Never destroyed: threads may still log while statics are torn down.
    static Logger* fallback = new Logger(ConsoleOnly{});
    return *fallback;
}

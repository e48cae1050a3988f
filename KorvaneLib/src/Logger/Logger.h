#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include <spdlog/logger.h>

// Process-wide logger: one console sink (stdout) and one rotating file sink
// (<per-user folder>/<name>.log, 5 MiB, 3 old files), both flushed every line.
// Each program creates exactly one at the start of main and keeps it until
// main returns; everything else logs through Logger::instance().
class Logger
{
public:
    Logger(const std::string& name, const std::string& appFolder);
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The live instance. Calling it while none exists breaks a precondition;
    // release builds then get a console-only logger rather than a null one.
    static Logger& instance();

    template<typename... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args)
    {
        _logger->trace(format, std::forward<Args>(args)...);
    }

    template<typename... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args)
    {
        _logger->debug(format, std::forward<Args>(args)...);
    }

    template<typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args)
    {
        _logger->info(format, std::forward<Args>(args)...);
    }

    template<typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args)
    {
        _logger->error(format, std::forward<Args>(args)...);
    }

    // A single value written as it stands (no placeholders are filled),
    // e.g. a message text built at run time.
    template<typename T>
    void trace(const T& message)
    {
        _logger->trace(message);
    }

    template<typename T>
    void debug(const T& message)
    {
        _logger->debug(message);
    }

    template<typename T>
    void info(const T& message)
    {
        _logger->info(message);
    }

    template<typename T>
    void error(const T& message)
    {
        _logger->error(message);
    }

private:
    struct ConsoleOnly {};
    explicit Logger(ConsoleOnly);

    std::shared_ptr<spdlog::logger> _logger;
    bool _registered = false;

    static std::atomic<Logger*> _instance;
};

#pragma once

// Shared by the ENet client and server; not part of the public interface.

#include <cstdint>
#include <mutex>
#include <utility>

#include "Logger/Logger.h"
#include "Protocol.h"

namespace Network {
namespace ENet {
namespace detail {

// Lines about what remote ends send or do (bad packets, connections beyond
// every slot, the socket errors a vanished peer causes, the token checks
// they ask for). A peer that floods must not flood the log: at most LINES_PER_WINDOW such lines are
// written per window, the others are only counted, and the count is written
// once the window is over.
class FaultLog
{
public:
    static constexpr unsigned LINES_PER_WINDOW = 20;
    static constexpr std::uint64_t WINDOW_MS = 60000;

    // `clock` gives milliseconds; tests pass one of their own. `summary` is
    // the line of a finished window, "{}" standing for the count.
    explicit FaultLog(std::uint64_t (*clock)() = getTime,
                      const char* summary = "[Network] {} more dropped packets, refused connections or receive "
                                            "errors not logged")
        : _clock(clock), _summary(summary)
    {
    }

    template<typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args)
    {
        if (take())
            Logger::instance().error(format, std::forward<Args>(args)...);
    }

    template<typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args)
    {
        if (take())
            Logger::instance().info(format, std::forward<Args>(args)...);
    }

    // Writes the count of a finished window; receive calls it on every pass
    // so the count appears even when the faults have stopped.
    void poll() { take(false); }

private:
    bool take(bool line = true)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const std::uint64_t now = _clock();
        if (_started && now - _windowStart >= WINDOW_MS)
        {
            if (_suppressed > 0)
                Logger::instance().error(fmt::runtime(_summary), _suppressed);
            _started = false;
        }
        if (!line)
            return false;
        if (!_started)
        {
            _started = true;
            _windowStart = now;
            _written = 0;
            _suppressed = 0;
        }
        if (_written < LINES_PER_WINDOW)
        {
            ++_written;
            return true;
        }
        ++_suppressed;
        return false;
    }

    std::uint64_t (*_clock)();
    const char* _summary;
    std::mutex _mutex;
    bool _started = false;
    std::uint64_t _windowStart = 0;
    unsigned _written = 0;
    std::uint64_t _suppressed = 0;
};

} // namespace detail
} // namespace ENet
} // namespace Network

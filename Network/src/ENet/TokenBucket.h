#pragma once

// Shared by the ENet server's parts; not part of the public interface.

#include <cstdint>

namespace Network {
namespace ENet {
namespace detail {

// A budget refilled at `rate` per second up to `burst`; times in ms.
class TokenBucket
{
public:
    TokenBucket(double rate, double burst, std::uint64_t now) : _rate(rate), _burst(burst), _tokens(burst), _last(now) {}

    bool take(std::uint64_t now, double cost = 1.0)
    {
        if (now > _last)
        {
            _tokens += static_cast<double>(now - _last) * _rate / 1000.0;
            if (_tokens > _burst)
                _tokens = _burst;
            _last = now;
        }
        if (_tokens < cost)
            return false;
        _tokens -= cost;
        return true;
    }

private:
    double _rate;
    double _burst;
    double _tokens;
    std::uint64_t _last;
};

} // namespace detail
} // namespace ENet
} // namespace Network

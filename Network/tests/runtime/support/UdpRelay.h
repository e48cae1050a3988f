#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

// A lossy link between one client and a UDP server on loopback: datagrams in
// both directions are dropped at the given rate and the others delivered
// after the given delay, in order.
class UdpRelay
{
public:
    UdpRelay(uint16_t serverPort, double dropRate, std::chrono::milliseconds delay, uint32_t seed);
    ~UdpRelay();

    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Where the client connects to; 0 when the relay could not start.
    uint16_t port() const { return _port; }
    uint64_t dropped() const { return _dropped.load(); }
    uint64_t forwarded() const { return _forwarded.load(); }

private:
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        bool toServer;
        std::vector<uint8_t> data;
    };

    void run();
    void take(int fd, bool toServer);

    int _front = -1;
    int _back = -1;
    uint16_t _port = 0;
    sockaddr_in _client{};
    bool _haveClient = false;
    double _dropRate;
    std::chrono::milliseconds _delay;
    std::mt19937 _random;
    std::deque<Pending> _pending;
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _dropped{0};
    std::atomic<uint64_t> _forwarded{0};
    std::thread _thread;
};

/*
 * Forwards UDP datagrams between one client and a loopback server, losing some at random and
 * holding the rest for a fixed delay. The constructor opens both sockets and starts a thread,
 * which alone then polls, draws random numbers and works on the queue. That is why only the stop
 * flag and the counters are atomic. The destructor joins the thread before it closes the sockets
 * the thread polls.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

UdpRelay::UdpRelay(uint16_t serverPort, double dropRate, std::chrono::milliseconds delay, uint32_t seed)
    : _dropRate(dropRate)
    , _delay(delay)
    , _random(seed)
{
    _front = ::socket(AF_INET, SOCK_DGRAM, 0);
    _back = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (_front < 0 || _back < 0)
        return;
    // Port 0 lets the kernel pick a free port, so getsockname() has to read back which one it
    // chose.
    sockaddr_in front = loopback(0);
    if (::bind(_front, reinterpret_cast<sockaddr*>(&front), sizeof(front)) != 0)
        return;
    socklen_t length = sizeof(front);
    if (::getsockname(_front, reinterpret_cast<sockaddr*>(&front), &length) != 0)
        return;
    sockaddr_in server = loopback(serverPort);
    // Connecting a UDP socket fixes its peer: run() can use plain send(), and datagrams from other
    // senders are not received here.
    if (::connect(_back, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0)
        return;
    _port = ntohs(front.sin_port);
    _thread = std::thread(&UdpRelay::run, this);
}

UdpRelay::~UdpRelay()
{
    _stop = true;
    if (_thread.joinable())
        _thread.join();
    if (_front >= 0)
        ::close(_front);
    if (_back >= 0)
        ::close(_back);
}

void UdpRelay::take(int fd, bool toServer)
{
    std::vector<uint8_t> buffer(65536);
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    ssize_t size = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&from), &length);
    // Only errors return here; an empty datagram has size 0 and is relayed like the others.
    if (size < 0)
        return;
    // The address is noted before the drop decision, so even a lost datagram tells where replies
    // go.
    if (toServer) {
        _client = from;
        _haveClient = true;
    }
    if (std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _dropRate) {
        ++_dropped;
        return;
    }
    buffer.resize(static_cast<size_t>(size));
    // With one constant delay the queue stays sorted by due time, so run() need only look at its
    // front.
    _pending.push_back({std::chrono::steady_clock::now() + _delay, toServer, std::move(buffer)});
}

void UdpRelay::run()
{
    while (!_stop) {
        pollfd fds[2] = {{_front, POLLIN, 0}, {_back, POLLIN, 0}};
        // Five milliseconds at most, so that an idle relay soon notices _stop. An overdue datagram
        // gives a negative wait, which is clamped to 0.
        int timeout = 5;
        if (!_pending.empty()) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                _pending.front().due - std::chrono::steady_clock::now());
            timeout = std::clamp(static_cast<int>(wait.count()), 0, 5);
        }
        if (::poll(fds, 2, timeout) > 0) {
            if (fds[0].revents & POLLIN)
                take(_front, true);
            if (fds[1].revents & POLLIN)
                take(_back, false);
        }
        const auto now = std::chrono::steady_clock::now();
        while (!_pending.empty() && _pending.front().due <= now) {
            Pending& p = _pending.front();
            if (p.toServer)
                ::send(_back, p.data.data(), p.data.size(), 0);
            else if (_haveClient)
                ::sendto(_front, p.data.data(), p.data.size(), 0,
                         reinterpret_cast<const sockaddr*>(&_client), sizeof(_client));
            ++_forwarded;
            _pending.pop_front();
        }
    }
}

#pragma once

// A hostile game client for tests: raw ENet connections from a loopback
// address of its own (127.0.0.2 by default, so that honest clients on
// 127.0.0.1 are another host to the server). It does what the protocol
// allows and an honest client never does: it holds connections without
// authenticating, vanishes in the middle of a handshake, floods requests
// and stops acknowledging what it receives.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

class AttackClient
{
public:
    explicit AttackClient(std::string source = "127.0.0.2");
    ~AttackClient();

    AttackClient(const AttackClient&) = delete;
    AttackClient& operator=(const AttackClient&) = delete;

    // Opens `count` connections to the server and services them (they
    // acknowledge and answer pings) until the client is destroyed. True when
    // all of them were accepted within the time-out (with none: at once).
    bool connect(std::uint16_t port, std::size_t count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends `count` connection requests from hosts that are destroyed right
    // after, without a word: peers that vanish during the handshake.
    static void connectAndVanish(const std::string& source, std::uint16_t port, std::size_t count);

    // From now on nothing that arrives is processed or acknowledged; what is
    // sent still goes out.
    void stopAcknowledging();

    // An authentication request on connection `index`.
    void authenticate(std::size_t index, const std::string& login, const std::optional<std::string>& token = {});
    // `count` server-information requests on every open connection, sent
    // unsequenced so that they need no acknowledgement from the server.
    void requestInformations(std::size_t count);
    // Raw bytes on connection `index`.
    void sendRaw(std::size_t index, const std::vector<std::uint8_t>& bytes);

    // From now on connection `index` sends a reliable message (one the
    // server drops) every `period`, and the longest wait for the server's
    // acknowledgement is kept: the server acknowledges in its loop, so this
    // is the longest time its loop was away.
    void startProbing(std::size_t index, std::chrono::milliseconds period);
    std::chrono::milliseconds longestAcknowledgement() const;

    // Connections the server has not closed.
    std::size_t openConnections() const;
    // Messages received with this id, over every connection.
    std::size_t received(std::uint8_t messageId) const;
    // Authentication refusal codes received, in order.
    std::vector<int> authErrors() const;
    // Admission ids received.
    std::vector<std::uint32_t> admissions() const;

    // Checks `condition` every few milliseconds until it holds; false on time-out.
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

private:
    void serviceLoop();
    void handle(const std::uint8_t* data, std::size_t size);
    void probe();
    static void acknowledged(struct _ENetPacket* packet);

    std::string source;
    mutable std::mutex mutex; // the host, the peers and what was received
    _ENetHost* host = nullptr;
    std::vector<_ENetPeer*> peers;
    std::vector<bool> open;
    std::map<std::uint8_t, std::size_t> counts;
    std::vector<int> errors;
    std::vector<std::uint32_t> ids;
    std::optional<std::size_t> probed;
    std::chrono::milliseconds probePeriod{0};
    std::chrono::steady_clock::time_point lastProbe;
    std::chrono::milliseconds longestWait{0};
    std::atomic<bool> running{false};
    std::thread thread;
};

/*
 * Drives a group of raw ENet connections from one host so that tests can misbehave towards a
 * server. connect creates the host and starts a thread that services it about every 2 ms, records
 * the replies and sends probes when asked. Tests send and read results from their own thread, and
 * both sides take the same mutex because an ENet host is not thread-safe. The sending methods need
 * connect first, as they use the host and the peers it creates.
 */
#include "AttackClient.h"

#include "Packets.pb.h"
#include "Protocol.h"

#include <enet/enet.h>

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr std::size_t CHANNELS = 2;

// Port 0 lets the system pick a free port, so several hosts can share one source address. The
// caller owns the host and must destroy it.
ENetHost* createHost(const std::string& source, std::size_t peers)
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
    ENetAddress address{};
    enet_address_set_host_ip(&address, source.c_str());
    address.port = 0;
    ENetHost* host = enet_host_create(&address, peers, CHANNELS, 0, 0);
    if (!host)
        throw std::runtime_error("cannot bind an ENet host to " + source);
    return host;
}

ENetAddress serverAddress(std::uint16_t port)
{
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    return address;
}

// Travels in a probe packet's userData: allocated in probe, deleted in acknowledged when ENet
// frees the packet.
struct ProbeRecord
{
    AttackClient* client;
    std::chrono::steady_clock::time_point sent;
};

// Swallows every datagram before ENet sees it: nothing is acknowledged.
int ENET_CALLBACK dropEverything(ENetHost*, ENetEvent*)
{
    // A result of 1 tells ENet the datagram is dealt with. The server's acknowledgements are lost
    // too, so reliable packets sent from here are resent.
    return 1;
}
} // namespace

AttackClient::AttackClient(std::string source) : source(std::move(source)) {}

AttackClient::~AttackClient()
{
    // The thread uses the host, so it has to end before the host is destroyed.
    running = false;
    if (thread.joinable())
        thread.join();
    probed.reset(); // what the host frees now was never acknowledged
    if (host)
        enet_host_destroy(host); // no goodbye: the server sees the peers time out
}

// Call it once per object: a second call would assign over a running thread, which terminates the
// program.
bool AttackClient::connect(std::uint16_t port, std::size_t count, std::chrono::milliseconds timeout)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        host = createHost(source, count);
        const ENetAddress address = serverAddress(port);
        for (std::size_t i = 0; i < count; ++i)
        {
            ENetPeer* peer = enet_host_connect(host, &address, CHANNELS, 0);
            // The attacker itself never gives up a connection.
            enet_peer_timeout(peer, 0, 120000, 120000);
            // peers and open grow together, so one index names the same connection in both.
            peers.push_back(peer);
            open.push_back(false);
        }
        enet_host_flush(host);
    }
    // Set before the thread starts, or its loop could end at once.
    running = true;
    thread = std::thread([this] { serviceLoop(); });
    if (timeout.count() == 0)
        return true;
    // The lock is taken anew for each poll, which leaves the service thread free to complete the
    // handshakes in between.
    return waitUntil(
        [this, count] {
            std::lock_guard<std::mutex> lock(mutex);
            std::size_t connected = 0;
            for (ENetPeer* peer : peers)
                connected += peer->state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
            return connected == count;
        },
        timeout);
}

void AttackClient::connectAndVanish(const std::string& source, std::uint16_t port, std::size_t count)
{
    const ENetAddress address = serverAddress(port);
    for (std::size_t i = 0; i < count; ++i)
    {
        ENetHost* vanishing = createHost(source, 1);
        enet_host_connect(vanishing, &address, CHANNELS, 0);
        // Puts the connection request on the wire; destroying the host first would discard it
        // unsent.
        enet_host_flush(vanishing);
        enet_host_destroy(vanishing);
    }
}

// The hook sees only incoming datagrams. From then on the counters stay as they are, and
// openConnections no longer notices the server closing a connection.
void AttackClient::stopAcknowledging()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (host)
        host->intercept = dropEverything;
}

void AttackClient::serviceLoop()
{
    while (running)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ENetEvent event;
            if (probed)
                probe();
            // The zero time-out returns as soon as nothing is left, so the mutex is not held while
            // waiting for traffic.
            while (enet_host_service(host, &event, 0) > 0)
            {
                for (std::size_t i = 0; i < peers.size(); ++i)
                    if (peers[i] == event.peer)
                    {
                        if (event.type == ENET_EVENT_TYPE_CONNECT)
                            open[i] = true;
                        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                            open[i] = false;
                    }
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    handle(event.packet->data, event.packet->dataLength);
                    // A received packet belongs to the receiver; handle keeps only numbers taken
                    // from it.
                    enet_packet_destroy(event.packet);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// index must be below the count given to connect, since a bad one makes probe throw on the service
// thread and ends the program. Clearing lastProbe makes the first probe due on the next round;
// longestWait keeps its earlier maximum.
void AttackClient::startProbing(std::size_t index, std::chrono::milliseconds period)
{
    std::lock_guard<std::mutex> lock(mutex);
    probed = index;
    probePeriod = period;
    lastProbe = {};
}

// Covers acknowledged probes only: a stall still going on does not show until its probe is
// answered.
std::chrono::milliseconds AttackClient::longestAcknowledgement() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return longestWait;
}

// Runs in the service loop with the mutex held. The period is a minimum: at 5 ms, with rounds at
// least 2 ms apart, a probe leaves on the third round, after 6 ms or more.
void AttackClient::probe()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastProbe < probePeriod)
        return;
    lastProbe = now;
    const std::uint8_t ready = Network::ID_PLAYER_READY;
    ENetPacket* packet = enet_packet_create(&ready, 1, ENET_PACKET_FLAG_RELIABLE);
    packet->userData = new ProbeRecord{this, now};
    packet->freeCallback = &AttackClient::acknowledged;
    // Destroying the unsent packet also runs acknowledged, which deletes the record.
    if (enet_peer_send(peers.at(*probed), 0, packet) < 0)
        enet_packet_destroy(packet);
    enet_host_flush(host);
}

void AttackClient::acknowledged(ENetPacket* packet)
{
    // A reliable packet is freed once the server has acknowledged it (or
    // when its connection is gone); runs inside ENet, under the mutex.
    auto* record = static_cast<ProbeRecord*>(packet->userData);
    AttackClient* client = record->client;
    if (client->probed && client->peers.at(*client->probed)->state == ENET_PEER_STATE_CONNECTED)
    {
        // Truncated to whole milliseconds, and includes the time until the service loop next reads
        // the socket.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - record->sent);
        client->longestWait = std::max(client->longestWait, waited);
    }
    delete record;
}

// Called with the mutex held. A message is counted by its id even when its body then fails to
// parse.
void AttackClient::handle(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::uint8_t> id = Network::ENet::getMessageId(data, size);
    if (!id)
        return;
    ++counts[*id];
    if (*id != Network::ID_AUTHENTICATION_RESPONSE)
        return;
    ProtoPacket::AuthenticationResponse response;
    if (!Network::ENet::readMessage(data, size, response).ok)
        return;
    if (response.has_error())
        errors.push_back(response.error());
    else
        ids.push_back(response.id());
}

void AttackClient::authenticate(std::size_t index, const std::string& login, const std::optional<std::string>& token)
{
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(Network::PROTOCOL_VERSION);
    request.set_login(login);
    if (token)
        request.set_authtoken(*token);
    std::vector<std::uint8_t> bytes = Network::ENet::writeMessage(Network::ID_AUTHENTICATION_REQUEST, request, false);
    std::lock_guard<std::mutex> lock(mutex);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds. On a connection that is not
    // established it fails, and the request is dropped without notice.
    if (enet_peer_send(peers.at(index), 0, packet) < 0)
        enet_packet_destroy(packet);
    enet_host_flush(host);
}

void AttackClient::requestInformations(std::size_t count)
{
    const std::uint8_t request = Network::ID_SERVER_INFORMATIONS_REQUEST;
    // Held for the whole flood, so the service thread handles no replies until the last request is
    // out.
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t n = 0; n < count; ++n)
    {
        for (ENetPeer* peer : peers)
        {
            if (peer->state != ENET_PEER_STATE_CONNECTED)
                continue;
            ENetPacket* packet = enet_packet_create(&request, 1, ENET_PACKET_FLAG_UNSEQUENCED);
            if (enet_peer_send(peer, 0, packet) < 0)
                enet_packet_destroy(packet);
        }
        // Out in full datagrams, as fast as the socket takes them.
        if (n % 64 == 63)
            enet_host_flush(host);
    }
    // Sends what the flush after every 64 rounds left over: of 20000 rounds, the last 32.
    enet_host_flush(host);
}

void AttackClient::sendRaw(std::size_t index, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peers.at(index), 0, packet) < 0)
        enet_packet_destroy(packet);
    enet_host_flush(host);
}

std::size_t AttackClient::openConnections() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t count = 0;
    // Counts a connection once its connect event was handled, and only while ENet still has it
    // connected.
    for (std::size_t i = 0; i < peers.size(); ++i)
        count += open[i] && peers[i]->state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
    return count;
}

std::size_t AttackClient::received(std::uint8_t messageId) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = counts.find(messageId);
    return it == counts.end() ? 0 : it->second;
}

std::vector<int> AttackClient::authErrors() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy made under the lock, so the caller can examine it while the service thread
    // appends more.
    return errors;
}

std::vector<std::uint32_t> AttackClient::admissions() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ids;
}

// The condition is tested before the deadline, so at least once even with a zero time-out. Do not
// call this with the mutex held: conditions lock it themselves.
bool AttackClient::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

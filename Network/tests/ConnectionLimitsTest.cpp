// What keeps one remote host from filling the server's slots or loading its
// loop, each limit on its own: a real ENetServer on loopback, honest clients
// on 127.0.0.1 and a bare ENet host on another loopback address.
#include <memory>

#include <enet/enet.h>

#include "LoopbackHelpers.h"
#include "Packets.pb.h"
#include "Protocol.h"
#include "TestLog.h"

using namespace LoopbackTest;
using Bytes = std::vector<std::uint8_t>;

namespace {

int ENET_CALLBACK dropEverything(ENetHost*, ENetEvent*)
{
    return 1;
}

// One connection from a bare ENet host bound to `source`, so that the
// server sees a host other than the fixture's clients.
class RawPeer
{
public:
    RawPeer(const char* source, std::uint16_t port) : startedAt(nowMs())
    {
        Network::ENet::ENetClient initialisesENet;
        ENetAddress address{};
        enet_address_set_host_ip(&address, source);
        host = enet_host_create(&address, 1, 2, 0, 0);
        ENetAddress target{};
        enet_address_set_host_ip(&target, "127.0.0.1");
        target.port = port;
        peer = enet_host_connect(host, &target, 2, 0);
        enet_host_flush(host);
    }
    ~RawPeer() { enet_host_destroy(host); } // without a goodbye

    bool connected() const { return peer->state == ENET_PEER_STATE_CONNECTED; }

    void service()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
    }

    void queue(const Bytes& bytes, enet_uint32 flags, enet_uint8 channel = 0)
    {
        enet_peer_send(peer, channel, enet_packet_create(bytes.data(), bytes.size(), flags));
    }

    void send(const Bytes& bytes, enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE, enet_uint8 channel = 0)
    {
        queue(bytes, flags, channel);
        enet_host_flush(host);
    }

    // From now on nothing that arrives is read or acknowledged.
    void stopAcknowledging() { host->intercept = dropEverything; }

    const std::uint64_t startedAt;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
};

Bytes authenticationRequest(const std::string& login)
{
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(Network::PROTOCOL_VERSION);
    request.set_login(login);
    return Network::ENet::writeMessage(Network::ID_AUTHENTICATION_REQUEST, request, false);
}

} // namespace

class ConnectionLimits : public Loopback
{
protected:
    // Connects `raw` and has it admitted under `login` (known to `ids`).
    void admitRaw(RawPeer& raw, const std::string& login)
    {
        admitKnownLogins();
        ASSERT_TRUE(pumpUntil([&] {
            raw.service();
            return raw.connected();
        }));
        const std::size_t before = server.registeredCount();
        raw.send(authenticationRequest(login));
        ASSERT_TRUE(pumpUntil([&] {
            raw.service();
            return server.registeredCount() == before + 1;
        }));
    }
};

TEST_F(ConnectionLimits, ServerInformationIsAnsweredAtMostTwiceASecond)
{
    Remote& remote = connect();
    const std::uint64_t sent = nowMs();
    for (int i = 0; i < 20; ++i)
        remote.client.requestServerInformations();
    // Behind them on the same ordered channel: once it is in, so are they.
    remote.client.authenticate("marker");
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("auth 20150806 marker -"); }));
    // A burst of four, then two a second.
    const double seconds = static_cast<double>(nowMs() - sent) / 1000.0;
    const std::size_t answered = lobby.count("info request");
    EXPECT_GE(answered, 4u);
    EXPECT_LE(answered, 4u + static_cast<std::size_t>(2.0 * seconds));

    // The budget refills: half a second after the burst, one more is taken.
    std::uint64_t lastRequest = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (nowMs() - lastRequest >= 20)
            {
                remote.client.requestServerInformations();
                lastRequest = nowMs();
            }
            return lobby.count("info request") > answered;
        },
        3000));
    EXPECT_GE(nowMs() - sent, 450u);
}

TEST_F(ConnectionLimits, PeerThatLeavesTooMuchUnacknowledgedIsClosedAndLeaves)
{
    Remote& bob = admit("bob", 2);
    ids["mallory"] = 6;
    RawPeer mallory("127.0.0.2", port);
    admitRaw(mallory, "mallory");
    mallory.stopAcknowledging();

    // 128 KB of reliable messages to everybody, one per pass: bob takes and
    // acknowledges them as they come, mallory holds them all.
    const std::string name(2000, 'n');
    int sent = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (sent < 64)
            {
                server.broadcastPlayerJoined(99, name);
                ++sent;
            }
            return sent == 64 && lobby.has("left 6");
        },
        5000));
    EXPECT_TRUE(TestLog::contains("too much data left unacknowledged"));
    EXPECT_EQ(lobby.count("left"), 1u);
    EXPECT_EQ(server.registeredCount(), 1u);
    EXPECT_TRUE(pumpUntil([&] { return bob.lobby.count("joined 99 ") == 64; }));
    EXPECT_FALSE(bob.lobby.has("disconnected"));
}

TEST_F(ConnectionLimits, DatagramsBeyondAPeersBudgetAreDroppedUnread)
{
    ids["mallory"] = 6;
    RawPeer mallory("127.0.0.2", port);
    admitRaw(mallory, "mallory");

    ProtoPacket::PlayerMovementUpdate update;
    update.set_turn_factor(0.5f);
    update.set_thrust_factor(1);
    update.set_brake_factor(0);
    update.set_pitch_factor(0);
    const Bytes movement = Network::ENet::writeMessage(Network::ID_PLAYER_MOVEMENT_UPDATE, update, false);
    const std::uint64_t start = nowMs();
    const std::size_t total = 2000;
    for (std::size_t i = 0; i < total; ++i)
    {
        mallory.queue(movement, ENET_PACKET_FLAG_UNSEQUENCED, 1);
        if (i % 64 == 63)
            enet_host_flush(mallory.host);
    }
    // Reliable, so it arrives even after a drop, and after all the others.
    mallory.send({Network::ID_PLAYER_READY});
    ASSERT_TRUE(pumpUntil(
        [&] {
            mallory.service();
            return game.has("ready 6");
        },
        5000));

    // 16 KiB a second after a burst of 4 KiB; each message takes at least
    // its bytes and the 8 bytes of its command in a datagram.
    const double seconds = static_cast<double>(nowMs() - start) / 1000.0;
    const double allowed = (4096.0 + 16384.0 * seconds) / static_cast<double>(movement.size() + 8);
    const std::size_t handled = game.count("move 6 ");
    EXPECT_GT(handled, 0u);
    EXPECT_LE(static_cast<double>(handled), allowed) << handled << " of " << total << " in " << seconds << " s";
    EXPECT_TRUE(TestLog::contains("[Network] Dropped datagrams from 127.0.0.2 beyond"));
}

TEST_F(ConnectionLimits, VanishedHandshakesFreeTheirAddressWithinSeconds)
{
    // Four connection requests from hosts that vanish right after them.
    const std::uint64_t vanished = nowMs();
    for (int i = 0; i < 4; ++i)
        RawPeer("127.0.0.2", port);
    // While their handshakes wait, the address has no room for another...
    auto attempt = std::make_unique<RawPeer>("127.0.0.2", port);
    EXPECT_FALSE(pumpUntil(
        [&] {
            attempt->service();
            return attempt->connected();
        },
        1000));
    // ...but an honest host has.
    connect();

    // Handshakes time out within seconds (not ENet's 30): a new request from
    // the address gets in then.
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (nowMs() - attempt->startedAt >= 1000)
                attempt = std::make_unique<RawPeer>("127.0.0.2", port);
            attempt->service();
            return attempt->connected();
        },
        15000));
    EXPECT_GE(nowMs() - vanished, 4500u);
}

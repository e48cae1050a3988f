/*
 * Checks how both ends of the network layer cope with input they cannot read and with sends from
 * several threads. The first test puts a real client in front of a hand-driven ENet host, compares
 * the bytes the client sends, then feeds it good and broken frames and checks which ones reach its
 * handlers. The other two run against the loopback fixture's server, one under a burst of garbage,
 * one with two extra threads sending while the test thread pumps. Calls that reach a handler are
 * recorded as text, so the tests pump until an expected line shows up and then compare.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include <enet/enet.h>

#include "LoopbackHelpers.h"
#include "Packets.pb.h"
#include "Protocol.h"
#include "TestLog.h"

using namespace LoopbackTest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A bare ENet host that plays the server with frames of our own making.
class RawServer
{
public:
    RawServer()
    {
        // Has to stand before enet_host_create, which needs the ENet library initialised. The
        // object ends with this constructor while host lives on, so nothing may hold on to it.
        Network::ENet::ENetClient initialisesENet;
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. ENet reads the
        // bound port back into host->address, which is where port() finds it.
        address.port = 0;
        // Two peers, two channels and no bandwidth limits. Both channels are needed: the client
        // sends movement on channel 1 and its other messages on channel 0.
        host = enet_host_create(&address, 2, 2, 0, 0);
    }
    ~RawServer() { enet_host_destroy(host); }

    std::uint16_t port() const { return host->address.port; }

    // Handles whatever is waiting and returns at once, since the timeout is 0. It has to be called
    // repeatedly, because ENet also does its handshake, acknowledgements and resends in here.
    void service()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                peer = event.peer;
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                peer = nullptr;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                // The bytes are copied because a received packet belongs to the receiver and is
                // destroyed right below.
                received.emplace_back(event.channelID,
                                      Bytes(event.packet->data, event.packet->data + event.packet->dataLength));
                enet_packet_destroy(event.packet);
            }
        }
    }

    // Needs a connected peer, so wait for the connect event through service() first. Everything
    // goes out reliably on channel 0, which makes arrival order equal to send order; the client
    // test relies on that.
    void send(const Bytes& bytes)
    {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::vector<std::pair<int, Bytes>> received;
};

// Drives both ends from one thread until done() holds, or gives up with false after three seconds.
// Neither end may be left out, as a connection needs answers from both.
bool pumpBoth(RawServer& raw, Remote& remote, const std::function<bool()>& done)
{
    const std::uint64_t deadline = nowMs() + 3000;
    while (!done())
    {
        if (nowMs() > deadline)
            return false;
        raw.service();
        remote.receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Bytes frame(std::uint8_t id, const google::protobuf::MessageLite& body, bool withTime = false)
{
    return Network::ENet::writeMessage(id, body, withTime);
}

// Also for bodies that lack a required field, which writeMessage refuses.
Bytes partialFrame(std::uint8_t id, const google::protobuf::MessageLite& body, bool withTime = false)
{
    // The partial variant skips the check for required fields, so the receiver has to notice the
    // missing one itself.
    const std::string serialized = body.SerializePartialAsString();
    Network::ByteWriter writer;
    // The optional time prefix takes 9 bytes, one for its id and eight for the time, and stands
    // before the real message id. After that id come a 4-byte body length and the body.
    if (withTime)
    {
        writer.writeU8(Network::ID_TIMESTAMP);
        writer.writeU64(Network::ENet::getTime());
    }
    writer.writeU8(id);
    writer.writeU32(static_cast<std::uint32_t>(serialized.size()));
    writer.writeBytes(serialized.data(), serialized.size());
    return writer.take();
}

} // namespace

TEST(ClientConnection, SendsTheProtocolBytesAndDropsWhatItCannotRead)
{
    RawServer raw;
    Remote remote;
    ASSERT_TRUE(remote.client.connect("127.0.0.1", raw.port()));
    ASSERT_TRUE(pumpBoth(raw, remote, [&] { return raw.peer && remote.lobby.has("connected"); }));

    // What the client puts on the wire, and on which channel.
    remote.client.requestServerInformations();
    remote.client.useBonus();
    remote.client.sendReady();
    remote.client.authenticate("bob");
    remote.client.sendMovement(0.25f, 1, 0, -0.5f);
    // One message for each of the five calls above.
    ASSERT_TRUE(pumpBoth(raw, remote, [&] { return raw.received.size() == 5; }));
    std::map<int, int> channels;
    std::vector<Bytes> reliable;
    // ENet keeps order within a channel but not between channels, so the movement frame may turn
    // up anywhere among the others. Sorting by channel keeps the comparison by index valid.
    for (auto& [channel, bytes] : raw.received)
    {
        ++channels[channel];
        if (channel == 0)
            reliable.push_back(bytes);
        else
        {
            // One id byte, a 4-byte length and 20 body bytes: four floats of one tag byte and four
            // value bytes each. The length is big-endian, so 20 arrives as 0, 0, 0, 0x14.
            ASSERT_EQ(bytes.size(), 25u);
            EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x95, 0, 0, 0, 0x14}));
        }
    }
    EXPECT_EQ(channels[0], 4);
    EXPECT_EQ(channels[1], 1);
    ASSERT_EQ(reliable.size(), 4u);
    EXPECT_EQ(reliable[0], Bytes{0x90});
    EXPECT_EQ(reliable[1], Bytes{0x8C});
    EXPECT_EQ(reliable[2], Bytes{0x93});
    ProtoPacket::AuthenticationRequest request;
    ASSERT_TRUE(Network::ENet::readMessage(reliable[3], request).ok);
    EXPECT_EQ(request.protocolversion(), "20150806");
    EXPECT_EQ(request.login(), "bob");
    // Without a token the field must be absent, not present and empty.
    EXPECT_FALSE(request.has_authtoken());

    // Frames the client must take apart exactly.
    ProtoPacket::AuthenticationResponse twice;
    // Two players share id 7. The later entry wins, which is why the call list below expects
    // "7:b;" and no trace of "a".
    twice.set_id(1);
    for (const char* name : {"a", "b"})
    {
        ProtoPacket::Player* player = twice.add_players();
        player->set_id(7);
        player->set_name(name);
    }
    ProtoPacket::AuthenticationResponse unknown;
    unknown.set_error(ProtoPacket::AuthenticationResponse::ERROR_UNKNOWN);
    // Only the position is set. The orientation left out must reach the handler as [0 0 0 0].
    ProtoPacket::BonusCreated bare;
    bare.set_id(1);
    bare.set_effect(0);
    bare.set_chunk_id(4);
    bare.mutable_position()->mutable_coord()->set_x(1);
    bare.mutable_position()->mutable_coord()->set_y(2);
    bare.mutable_position()->mutable_coord()->set_z(3);
    ProtoPacket::PlayerInformations position;
    position.set_id(2);
    ProtoPacket::PlayerInformations noId;
    noId.set_rank(1);
    ProtoPacket::ServerEvent noType;
    noType.set_i_data(3);
    ProtoPacket::GameStarted marker;
    marker.set_seed(9);
    // One byte short of the length its header announces. If the client read it anyway, a second
    // "started 9" would show up in the list below.
    Bytes cut = frame(Network::ID_GAME_STARTED, marker);
    cut.pop_back();

    // None of these may reach a handler.
    const std::vector<Bytes> dropped = {
        {},
        {16},
        {17},
        {19},
        {21},
        {22},
        {0x1B, 1, 2},
        {0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 21},
        {0x90},
        frame(Network::ID_AUTHENTICATION_REQUEST, request),
        {0x89, 0, 0, 0, 0},
        partialFrame(Network::ID_SERVER_EVENT, noType),
        partialFrame(Network::ID_PLAYER_INFORMATIONS, noId, true),
        cut,
        {0x92, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x02},
    };
    // Readable frames go before and after the broken ones, so the test also shows that a dropped
    // frame does not disturb the next.
    raw.send(frame(Network::ID_AUTHENTICATION_RESPONSE, twice));
    raw.send(frame(Network::ID_AUTHENTICATION_RESPONSE, unknown));
    raw.send(frame(Network::ID_BONUS_CREATED, bare));
    for (const Bytes& bytes : dropped)
        raw.send(bytes);
    raw.send(frame(Network::ID_PLAYER_INFORMATIONS, position, true));
    raw.send(frame(Network::ID_GAME_STARTED, marker));
    // This frame was sent last on an ordered channel. Once it has arrived, every frame before it
    // has been handled, and the exact lists below can be compared without a further wait.
    ASSERT_TRUE(pumpBoth(raw, remote, [&] { return remote.lobby.has("started 9"); }));

    EXPECT_EQ(remote.lobby.calls(),
              (std::vector<std::string>{"connected", "auth ok 1 7:b;", "auth error 5", "started 9"}));
    EXPECT_EQ(remote.game.calls(), (std::vector<std::string>{
                                       "bonus created 1 0 (1 2 3) [0 0 0 0] 4",
                                       "player 2 0 (0 0 0) [0 0 0 0] (0 0 0) 0 0 0",
                                   }));
    EXPECT_TRUE(TestLog::contains("[Network] Unknown authentication error: 5"));
    // 137 is 0x89, the id of the frame above that announces a body of length 0.
    EXPECT_TRUE(TestLog::contains("[Network] Dropped malformed message 137"));
    EXPECT_TRUE(TestLog::contains("[Network] Dropped unhandled message id 21"));
}

TEST_F(Loopback, GarbageBurstLeavesTheServerServing)
{
    Remote& mallory = admit("mallory", 66); // admitted, then misbehaves
    Remote& stranger = connect();           // never admitted, misbehaves too
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20150806);
    auto randomBytes = [&](std::size_t maxLength) {
        // The length runs from 0 up to and including maxLength, so empty input occurs too.
        Bytes bytes(random() % (maxLength + 1));
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    };

    // Datagrams that are not even ENet.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 3000; ++i)
    {
        Bytes bytes = randomBytes(1200);
        if (i % 3 == 0 && bytes.size() >= 2)
            bytes[0] = bytes[1] = 0; // peer id 0: the admitted connection's slot
        sendto(udp, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        // Lets the server read along the way instead of leaving all 3000 datagrams to the socket's
        // buffer.
        if (i % 100 == 0)
            pump();
    }
    close(udp);

    // Well-formed ENet carrying broken frames: random bytes, every cut of the
    // real frames, and the connection notices' ids as data.
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(Network::PROTOCOL_VERSION);
    request.set_login("x");
    request.set_authtoken("y");
    ProtoPacket::PlayerMovementUpdate update;
    update.set_turn_factor(1);
    update.set_pitch_factor(1);
    std::vector<Bytes> burst;
    // Cuts run from 0 bytes to one less than the whole, so the complete frame is never sent. An
    // intact login request could add another "auth " line and upset the count below.
    for (const Bytes& whole : {Network::ENet::writeMessage(Network::ID_AUTHENTICATION_REQUEST, request, false),
                               Network::ENet::writeMessage(Network::ID_PLAYER_MOVEMENT_UPDATE, update, true)})
        for (std::size_t n = 0; n < whole.size(); ++n)
            burst.emplace_back(whole.begin(), whole.begin() + n);
    // Three shapes for each id: alone, followed by up to 40 random bytes, and behind a 9-byte time
    // prefix.
    for (std::uint8_t id : {16, 17, 19, 21, 22})
    {
        burst.push_back({id});
        Bytes spoofed = randomBytes(40);
        spoofed.insert(spoofed.begin(), id);
        burst.push_back(spoofed);
        burst.push_back({0x1B, 0, 0, 0, 0, 0, 0, 0, 0, id});
    }
    // Announces the largest 32-bit length, 4294967295, with no body at all.
    burst.push_back({0x87, 0xFF, 0xFF, 0xFF, 0xFF});
    // Announces 2147483647 bytes, the largest signed 32-bit value, and carries one.
    burst.push_back({0x95, 0x7F, 0xFF, 0xFF, 0xFF, 0x0D});
    for (int i = 0; i < 1500; ++i)
        burst.push_back(randomBytes(300));
    // Forgets lines logged so far, so that the count below covers only this burst.
    TestLog::clear();
    for (std::size_t i = 0; i < burst.size(); ++i)
    {
        Remote& sender = i % 2 ? mallory : stranger;
        // The sender alternates with i % 2 and the flag with i % 3, so both senders use both
        // values: frame 0 is the stranger's with false, frame 3 is mallory's with false.
        sender.client.sendRaw(burst[i], i % 3 != 0);
        if (i % 50 == 0)
            pump();
    }
    // Their own requests wait behind their garbage, over their budgets; the
    // server goes on serving everybody else.
    Remote& probe = connect();
    probe.client.requestServerInformations();
    ASSERT_TRUE(pumpUntil([&] { return lobby.count("info request") >= 1; }, 5000));

    // A flood writes a bounded number of lines, whatever its length.
    std::size_t faultLines = 0;
    for (const std::string& line : TestLog::lines())
        if (line.rfind("[Network] Dropped", 0) == 0)
            ++faultLines;
    // Without this the upper bound would also pass if nothing had been logged.
    EXPECT_GT(faultLines, 0u);
    EXPECT_LE(faultLines, Network::ENet::detail::FaultLog::LINES_PER_WINDOW);

    // Still admitted, and nobody left on a spoofed disconnection id.
    EXPECT_EQ(lobby.count("left"), 0u);
    EXPECT_EQ(server.registeredCount(), 1u);
    // The single line comes from mallory's own admission; no frame of the burst may add one.
    EXPECT_EQ(lobby.count("auth "), 1u);
    // Race calls can only name the admitted sender.
    for (const std::string& call : game.calls())
        EXPECT_NE(call.find(" 66"), std::string::npos) << call;

    // A well-behaved newcomer is served as usual.
    Remote& good = admit("good", 7);
    good.client.sendReady();
    good.client.sendMovement(0.5f, 1, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return game.has("ready 7") && game.has("move 7 0.5 1 0 0"); }));
    // The garbage must not have cost mallory the connection: the news about the newcomer still
    // arrives.
    EXPECT_TRUE(mallory.lobby.has("joined 7 good"));
    EXPECT_FALSE(mallory.lobby.has("disconnected"));
}

TEST_F(Loopback, SendsFromOtherThreadsWhileReceiving)
{
    Remote& racer = admit("racer", 3);
    std::atomic<bool> stop{false};
    std::thread serverSender([&] {
        // glm::quat takes w first, so this is the identity rotation and shows up as [1 0 0 0]
        // below.
        const Network::Movement movement(glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), glm::vec3(0, 0, 1));
        const Network::MovementFactor factors(0, 1, 0);
        while (!stop)
        {
            server.sendPlayerInformations(3, 1, movement, factors);
            // Player 4 is registered only between the admit and the disconnect below, so this call
            // can meet the registry before, during and after that time.
            server.sendPlayerInformations(4, 2, movement, factors); // comes and goes meanwhile
            server.sendWarmUpTime(1);
            server.broadcastPlayerJoined(4, "other");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread clientSender([&] {
        while (!stop)
        {
            racer.client.sendMovement(0.25f, 1, 0, 0);
            racer.client.sendReady();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // Meanwhile the receiving thread changes the registry.
    Remote& other = admit("other", 4);
    ASSERT_TRUE(pumpUntil([&] { return other.game.count("player 4 ") > 0; }));
    other.client.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return lobby.has("left 4"); }));
    pumpFor(200);
    // Has to come before the joins, since both loops run until they see it.
    stop = true;
    serverSender.join();
    clientSender.join();
    // Delivers what the threads sent just before they stopped.
    pumpFor(50);

    EXPECT_GT(racer.game.count("player 3 1 (1 2 3) [1 0 0 0] (0 0 1) 0 1 0"), 0u);
    EXPECT_GT(racer.game.count("warmup 1"), 0u);
    EXPECT_GT(game.count("move 3 0.25 1 0 0"), 0u);
    EXPECT_GT(game.count("ready 3"), 0u);
    // Only player 4 left; the racer must stay registered through all of it.
    EXPECT_EQ(lobby.count("left 3"), 0u);
}

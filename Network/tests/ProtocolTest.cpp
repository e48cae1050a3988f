/*
 * Compares frames with bytes written out by hand, so a change to the wire format fails here even
 * if writer and reader still agree with each other. A frame is an optional time prefix of nine
 * bytes, the message id in one byte, the body length in four bytes with the highest first, and the
 * protobuf body. Most framing tests write a message, ask for its id and read it back; others feed
 * damaged frames to the same readers. The rest covers the byte reader and writer beneath, the
 * plain records, and the limit on fault lines in the log.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ENet/FaultLog.h"
#include "NetworkRecords.h"
#include "Packets.pb.h"
#include "Protocol.h"
#include "TestLog.h"

using namespace Network;
using Bytes = std::vector<std::uint8_t>;

namespace {

// For example, 1.0f gives 00 00 80 3F.
Bytes floatBytes(float value)
{
    std::uint8_t raw[4];
    std::memcpy(raw, &value, 4); // little-endian host: protobuf's wire order
    return Bytes(raw, raw + 4);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Gives the characters alone, without a length or a final zero. The expected frames put the length
// byte in front themselves, as in 12 03 and then "bob".
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Turns bytes into text such as "95 00 ", so a failed comparison shows the two frames in readable
// form.
std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

} // namespace

TEST(Framing, MovementUpdateIs25BytesWithBigEndianLength)
{
    ProtoPacket::PlayerMovementUpdate update;
    update.set_turn_factor(0.25f);
    update.set_thrust_factor(1.0f);
    update.set_brake_factor(0.0f);
    update.set_pitch_factor(-0.5f);

    const Bytes frame = ENet::writeMessage(ID_PLAYER_MOVEMENT_UPDATE, update, false);
    // Each float takes a tag byte and four value bytes, so the body is 4 x 5 = 20 bytes, or 0x14,
    // and with the five header bytes the frame has 25. A tag is the field number times 8 plus 5,
    // the wire type for 32-bit values: field 1 gives 0x0D and field 4 gives 0x25. The brake of 0
    // is written too, because it was set.
    const Bytes expected = concat({{0x95, 0x00, 0x00, 0x00, 0x14},
                                   {0x0D}, floatBytes(0.25f),
                                   {0x15}, floatBytes(1.0f),
                                   {0x1D}, floatBytes(0.0f),
                                   {0x25}, floatBytes(-0.5f)});
    ASSERT_EQ(frame.size(), 25u);
    EXPECT_EQ(hex(frame), hex(expected));
    EXPECT_EQ(ENet::getMessageId(frame), std::optional<std::uint8_t>(149));

    ProtoPacket::PlayerMovementUpdate back;
    const ENet::ReadResult result = ENet::readMessage(frame, back);
    EXPECT_TRUE(result.ok);
    // A frame without the prefix reports time 0.
    EXPECT_EQ(result.time, 0u);
    EXPECT_EQ(back.turn_factor(), 0.25f);
    EXPECT_EQ(back.thrust_factor(), 1.0f);
    EXPECT_EQ(back.brake_factor(), 0.0f);
    EXPECT_EQ(back.pitch_factor(), -0.5f);
}

TEST(Framing, GoldenFrames)
{
    // Seeds are zigzag coded, which keeps small negative numbers short: 0 becomes 0, -1 becomes 1
    // and 1 becomes 2.
    ProtoPacket::GameStarted seed0, seedMinus1, seed1;
    seed0.set_seed(0);
    seedMinus1.set_seed(-1);
    seed1.set_seed(1);
    ProtoPacket::ServerEvent left;
    left.set_type(ProtoPacket::ServerEvent::TYPE_PLAYER_LEFT);
    left.set_i_data(7);
    ProtoPacket::ServerEvent joined;
    joined.set_type(ProtoPacket::ServerEvent::TYPE_PLAYER_JOINED);
    // Above 127, so it needs two varint bytes: 300 is 2 x 128 + 44, which is written as AC 02.
    joined.set_i_data(300);
    joined.set_s_data("ann");
    ProtoPacket::AuthenticationResponse refused;
    refused.set_error(ProtoPacket::AuthenticationResponse::ERROR_DIFFERENT_PROTOCOL_VERSION);
    ProtoPacket::AuthenticationResponse admitted;
    admitted.set_id(42);
    // The player is a message inside the message, with a length of its own: 08 07 12 02 and "bo"
    // make 6 bytes. With its tag and length, and two bytes for the id 42, the body has 10.
    ProtoPacket::Player* other = admitted.add_players();
    other->set_id(7);
    other->set_name("bo");
    ProtoPacket::BonusTaken taken;
    taken.set_bonus_id(3);
    taken.set_player_id(5);
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(PROTOCOL_VERSION);
    request.set_login("bob");
    // A copy, so the plain request stays without a token. The token "t" adds tag, length and one
    // character, which raises the body from 15 to 18 bytes.
    ProtoPacket::AuthenticationRequest withToken = request;
    withToken.set_authtoken("t");
    ProtoPacket::PlayerFallen fallen;
    fallen.set_player_id(0xFFFFFFFFu); // a negative simulation id keeps its bits

    struct Case
    {
        const char* name;
        std::uint8_t id;
        // Points at the messages declared above, which must outlive the table.
        const google::protobuf::MessageLite* body;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"seed 0", ID_GAME_STARTED, &seed0, {0x92, 0, 0, 0, 2, 0x08, 0x00}},
        {"seed -1", ID_GAME_STARTED, &seedMinus1, {0x92, 0, 0, 0, 2, 0x08, 0x01}},
        {"seed 1", ID_GAME_STARTED, &seed1, {0x92, 0, 0, 0, 2, 0x08, 0x02}},
        {"player left", ID_SERVER_EVENT, &left, {0x89, 0, 0, 0, 4, 0x08, 0x01, 0x10, 0x07}},
        {"player joined", ID_SERVER_EVENT, &joined,
         concat({{0x89, 0, 0, 0, 10, 0x08, 0x00, 0x10, 0xAC, 0x02, 0x1A, 0x03}, text("ann")})},
        {"refusal", ID_AUTHENTICATION_RESPONSE, &refused, {0x88, 0, 0, 0, 2, 0x08, 0x04}},
        {"admission", ID_AUTHENTICATION_RESPONSE, &admitted,
         concat({{0x88, 0, 0, 0, 10, 0x10, 0x2A, 0x1A, 0x06, 0x08, 0x07, 0x12, 0x02}, text("bo")})},
        {"bonus taken", ID_BONUS_TAKEN, &taken, {0x8B, 0, 0, 0, 4, 0x08, 0x03, 0x10, 0x05}},
        {"auth request", ID_AUTHENTICATION_REQUEST, &request,
         concat({{0x87, 0, 0, 0, 15, 0x0A, 0x08}, text("20150806"), {0x12, 0x03}, text("bob")})},
        {"auth request with token", ID_AUTHENTICATION_REQUEST, &withToken,
         concat({{0x87, 0, 0, 0, 18, 0x0A, 0x08}, text("20150806"), {0x12, 0x03}, text("bob"), {0x1A, 0x01},
                 text("t")})},
        {"fallen -1", ID_PLAYER_FALLEN, &fallen, {0x8F, 0, 0, 0, 6, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes frame = ENet::writeMessage(c.id, *c.body, false);
        EXPECT_EQ(hex(frame), hex(c.expected));
        EXPECT_EQ(ENet::getMessageId(frame), std::optional<std::uint8_t>(c.id));
        // New() makes an empty message of the same type, which the caller owns. This way one loop
        // can read back every kind of message.
        std::unique_ptr<google::protobuf::MessageLite> back(c.body->New());
        EXPECT_TRUE(ENet::readMessage(frame, *back).ok);
        // MessageLite offers no comparison, so the serialised forms are compared instead.
        EXPECT_EQ(back->SerializeAsString(), c.body->SerializeAsString());
    }
}

TEST(Framing, PositionBroadcastCarriesTheTimePrefix)
{
    ProtoPacket::PlayerInformations informations;
    informations.set_id(9);
    informations.set_rank(2);
    // The clock is read before and after writing, so the time in the frame can be checked without
    // knowing it exactly.
    const std::uint64_t before = ENet::getTime();
    const Bytes frame = ENet::writeMessage(ID_PLAYER_INFORMATIONS, informations, true);
    const std::uint64_t after = ENet::getTime();

    // The 14 bytes are the prefix mark, eight bytes of time, the message id and four bytes of
    // length. The id therefore stands at index 9.
    ASSERT_EQ(frame.size(), 14u + informations.ByteSizeLong());
    EXPECT_EQ(frame[0], 0x1B);
    EXPECT_EQ(frame[9], 0x94);
    std::uint64_t time = 0;
    // Each step moves the value up by one byte and adds the next: 01 followed by 02 gives 0x0102,
    // which is 258.
    for (int i = 1; i <= 8; ++i)
        time = (time << 8) | frame[i]; // most significant byte first
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    // The id is that of the message behind the prefix, not the prefix mark itself.
    EXPECT_EQ(ENet::getMessageId(frame), std::optional<std::uint8_t>(148));

    ProtoPacket::PlayerInformations back;
    const ENet::ReadResult result = ENet::readMessage(frame, back);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.time, time);
    EXPECT_EQ(back.id(), 9u);
    EXPECT_EQ(back.rank(), 2u);
}

// A request without a body has no length field either, so getMessageId has to manage with a single
// byte.
TEST(Framing, BodylessRequestsAreTheIdAlone)
{
    EXPECT_EQ(ENet::getMessageId(Bytes{0x90}), std::optional<std::uint8_t>(144));
    EXPECT_EQ(ENet::getMessageId(Bytes{0x8C}), std::optional<std::uint8_t>(140));
    EXPECT_EQ(ENet::getMessageId(Bytes{0x93}), std::optional<std::uint8_t>(147));
}

TEST(Framing, MalformedFrames)
{
    ProtoPacket::PlayerMovementUpdate valid;
    valid.set_turn_factor(1.0f);
    // One field is set, so this frame has ten bytes, five of header and five of body. The table
    // cuts it and its prefixed form at different places.
    const Bytes good = ENet::writeMessage(ID_PLAYER_MOVEMENT_UPDATE, valid, false);
    Bytes prefixed(good);
    // Puts a prefix with the time 0x0102 in front, which makes 19 bytes.
    prefixed.insert(prefixed.begin(), {0x1B, 0, 0, 0, 0, 0, 0, 0x01, 0x02});

    struct Case
    {
        const char* name;
        Bytes frame;
        // Id and time are expected even though the read fails: whatever stands complete before the
        // damage is still reported.
        std::optional<std::uint8_t> id;
        std::uint64_t time;
    };
    // Besides frames cut at each stage, the table has a length of 0xFFFFFFFF, which must be
    // refused rather than wrap around when compared with the bytes left. In the last two cases the
    // lengths are right and the parser itself fails.
    const std::vector<Case> cases = {
        {"empty", {}, std::nullopt, 0},
        {"id only", {0x95}, 149, 0},
        {"length cut short", {0x95, 0, 0, 0}, 149, 0},
        {"length past the end", Bytes(good.begin(), good.end() - 1), 149, 0},
        {"huge length", {0x95, 0xFF, 0xFF, 0xFF, 0xFF, 0x0D, 0, 0, 0x80, 0x3F}, 149, 0},
        {"prefix cut short", {0x1B, 0, 0, 0}, std::nullopt, 0},
        {"prefix without id", {0x1B, 0, 0, 0, 0, 0, 0, 0, 5}, std::nullopt, 5},
        {"prefix without length", Bytes(prefixed.begin(), prefixed.begin() + 12), 149, 0x0102},
        {"prefixed body cut", Bytes(prefixed.begin(), prefixed.end() - 2), 149, 0x0102},
        {"body does not parse", {0x95, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF}, 149, 0},
        {"field cut inside the body", {0x95, 0, 0, 0, 2, 0x0D, 0x00}, 149, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ENet::getMessageId(c.frame), c.id);
        ProtoPacket::PlayerMovementUpdate body;
        body.set_brake_factor(0.5f);
        const ENet::ReadResult result = ENet::readMessage(c.frame, body);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.time, c.time);
    }

    // A frame cut short leaves the message untouched.
    ProtoPacket::PlayerMovementUpdate untouched;
    untouched.set_brake_factor(0.5f);
    // The header promises five body bytes and four are left, so the frame is refused before
    // parsing starts. The brake set earlier stays, and no turn factor appears.
    EXPECT_FALSE(ENet::readMessage(Bytes(good.begin(), good.end() - 1), untouched).ok);
    EXPECT_TRUE(untouched.has_brake_factor());
    EXPECT_FALSE(untouched.has_turn_factor());

    // Null data is an empty packet.
    EXPECT_EQ(ENet::getMessageId(nullptr, 4), std::nullopt);
    EXPECT_FALSE(ENet::readMessage(nullptr, 4, untouched).ok);
}

TEST(Framing, RequiredFieldsAndEmptyBodies)
{
    // An empty body is an admission with id 0 and no players...
    ProtoPacket::AuthenticationResponse response;
    // A length of 0 is valid here, since the response has no required fields of its own.
    EXPECT_TRUE(ENet::readMessage(Bytes{0x88, 0, 0, 0, 0}, response).ok);
    EXPECT_FALSE(response.has_error());
    EXPECT_EQ(response.id(), 0u);
    EXPECT_EQ(response.players_size(), 0);

    // ...but fails for a message with required fields, without a word on
    // stderr (a peer could send such packets by the thousand).
    ProtoPacket::ServerEvent event;
    // Protobuf's usual parse calls log an error when a required field is missing, so readMessage
    // must find this out without them.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ENet::readMessage(Bytes{0x89, 0, 0, 0, 0}, event).ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ProtoPacket::GameStarted started;
    EXPECT_FALSE(ENet::readMessage(Bytes{0x92, 0, 0, 0, 0}, started).ok);

    // A player without its name fails the whole response.
    EXPECT_FALSE(ENet::readMessage(Bytes{0x88, 0, 0, 0, 6, 0x10, 0x01, 0x1A, 0x02, 0x08, 0x07}, response).ok);

    // Bytes after the body change nothing.
    ProtoPacket::GameStarted seed;
    // The length says 2, so the body is 08 02, which is seed 1 in zigzag coding. The three bytes
    // behind it are not looked at.
    EXPECT_TRUE(ENet::readMessage(Bytes{0x92, 0, 0, 0, 2, 0x08, 0x02, 0xFF, 0xFF, 0x00}, seed).ok);
    EXPECT_EQ(seed.seed(), 1);

    // Declared defaults of a fresh server information; required until set.
    ProtoPacket::ServerInformations informations;
    // The getters return the declared defaults, but a default does not count as set. The message
    // is complete only once the status has been set explicitly as well.
    EXPECT_TRUE(informations.auth_required());
    EXPECT_EQ(informations.status(), ProtoPacket::ServerInformations::STATUS_OPEN);
    EXPECT_FALSE(informations.IsInitialized());
    informations.set_protocol_version(PROTOCOL_VERSION);
    informations.set_name("n");
    informations.set_max_player_count(4);
    informations.set_auth_required(false);
    EXPECT_FALSE(informations.IsInitialized());
    informations.set_status(ProtoPacket::ServerInformations::STATUS_INGAME);
    EXPECT_TRUE(informations.IsInitialized());

    // An absent orientation is all zeros, not the identity.
    ProtoPacket::Position position;
    EXPECT_EQ(position.coord().x(), 0.0f);
    EXPECT_EQ(position.orientation().w(), 0.0f);
}

TEST(ByteReader, NeverReadsPastTheEnd)
{
    const std::uint8_t data[] = {1, 2, 3, 4, 5, 6, 7};
    ByteReader reader(data, sizeof data);
    std::uint64_t big = 99;
    // Eight bytes are wanted and seven are there. A failed read changes neither the target nor the
    // offset, so the next read starts at the first byte.
    EXPECT_FALSE(reader.readU64(big));
    EXPECT_EQ(big, 99u);
    EXPECT_EQ(reader.offset(), 0u);
    std::uint32_t word = 0;
    // Takes four bytes with the highest first, which leaves three. Another word and a block of
    // four must therefore fail, while a block of three fits exactly.
    EXPECT_TRUE(reader.readU32(word));
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_FALSE(reader.readU32(word));
    const std::uint8_t* bytes = nullptr;
    EXPECT_FALSE(reader.readBytes(4, bytes));
    EXPECT_TRUE(reader.readBytes(3, bytes));
    // The result points into the caller's buffer and is not a copy, so that buffer must outlive
    // it.
    EXPECT_EQ(bytes, data + 4);
    std::uint8_t byte = 0;
    EXPECT_FALSE(reader.readU8(byte));
    EXPECT_FALSE(reader.skip(1));
    // Skipping nothing succeeds even at the very end.
    EXPECT_TRUE(reader.skip(0));

    ByteWriter writer;
    writer.writeU64(0x0102030405060708ull);
    writer.writeU32(0xA0B0C0D0u);
    EXPECT_EQ(hex(writer.bytes()), hex({1, 2, 3, 4, 5, 6, 7, 8, 0xA0, 0xB0, 0xC0, 0xD0}));
}

TEST(NetworkRecords, KeepTheirValuesUnchanged)
{
    const MovementFactor factor(0.25f, 1.0f, 0.0f);
    EXPECT_EQ(factor.turn, 0.25f);
    EXPECT_EQ(factor.thrust, 1.0f);
    EXPECT_EQ(factor.brake, 0.0f);

    // A quaternion of all zeros cannot be a rotation, yet it has to stay as it is. Normalising it
    // in the constructor would change it or divide by zero.
    const Position position(glm::vec3(1, 2, 3), glm::quat(0, 0, 0, 0));
    EXPECT_EQ(position.orientation.w, 0.0f);
    EXPECT_EQ(position.orientation.x, 0.0f);
    EXPECT_EQ(position.coord, glm::vec3(1, 2, 3));

    // Not of length 1 either, so w and z would come out different if the record normalised its
    // orientation.
    const Movement movement(glm::vec3(1, 2, 3), glm::quat(0.5f, 0.1f, 0.2f, 0.3f), glm::vec3(4, 5, 6));
    EXPECT_EQ(movement.orientation.w, 0.5f);
    EXPECT_EQ(movement.orientation.z, 0.3f);
    EXPECT_EQ(movement.speed, glm::vec3(4, 5, 6));
}

TEST(ProtocolVersion, IsTheDateString)
{
    // Clients send this string when they authenticate, and the expected frames above spell it out,
    // so a new version has to be entered there too.
    EXPECT_EQ(std::string(PROTOCOL_VERSION), "20150806");
}

namespace {
// At namespace level because FaultLog is given a plain function as its clock, and the test has to
// move the time from outside.
std::uint64_t fakeNow = 0;
std::uint64_t fakeClock()
{
    return fakeNow;
}
} // namespace

TEST(FaultLog, WritesABoundedNumberOfLinesPerWindowAndCountsTheRest)
{
    using ENet::detail::FaultLog;
    // Counts just the lines that begin with "fault ", so the summary line, which begins with
    // "[Network]", is left out.
    auto written = [] {
        std::size_t count = 0;
        for (const std::string& line : TestLog::lines())
            if (line.rfind("fault ", 0) == 0)
                ++count;
        return count;
    };
    // The log is shared with the other tests, whose lines must not be counted here.
    TestLog::clear();
    fakeNow = 1000;
    FaultLog log(fakeClock);
    // Writes 30 more than a window allows. The first ones up to the limit are logged and the other
    // 30 are just counted.
    for (unsigned i = 0; i < FaultLog::LINES_PER_WINDOW + 30; ++i)
        log.error("fault {}", i);
    EXPECT_EQ(written(), FaultLog::LINES_PER_WINDOW);
    // The clock has not moved, so the window is still open and the summary must wait.
    log.poll();
    EXPECT_FALSE(TestLog::contains("not logged"));

    // Once the window is over the count is written, even with no new fault.
    fakeNow += FaultLog::WINDOW_MS;
    log.poll();
    EXPECT_TRUE(TestLog::contains("[Network] 30 more dropped packets, refused connections or receive errors not logged"));
    log.error("fault again");
    EXPECT_TRUE(TestLog::contains("fault again"));
    // The new window logs again from the start, so a single line has been added to those of the
    // first one.
    EXPECT_EQ(written(), FaultLog::LINES_PER_WINDOW + 1);
}

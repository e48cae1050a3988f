/*
 * Packs protobuf messages into framed byte vectors and takes received frames apart again.
 * writeMessage serializes the body first, because its length goes ahead of it, and builds the
 * frame through a ByteWriter. getMessageId and readMessage each walk the raw bytes with a
 * ByteReader of their own, so a receiver can look at the id, choose the body type and then parse
 * the same bytes.
 */
#include "Protocol.h"

#include <chrono>
#include <cstring>
#include <limits>

#include <google/protobuf/message_lite.h>

namespace Network {

namespace {

// Top byte first whatever the machine's own byte order: a 32-bit 258 is shifted by 24, 16, 8 and 0
// and appends 0, 0, 1, 2.
template<typename Unsigned>
void appendBigEndian(std::vector<std::uint8_t>& bytes, Unsigned value)
{
    for (int shift = 8 * static_cast<int>(sizeof(Unsigned) - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Checks no bounds: the caller must have made sure that sizeof(Unsigned) bytes are there.
template<typename Unsigned>
Unsigned fromBigEndian(const std::uint8_t* bytes)
{
    Unsigned result = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        result = static_cast<Unsigned>((result << 8) | bytes[i]);
    return result;
}

} // namespace

void ByteWriter::writeU8(std::uint8_t value)
{
    _bytes.push_back(value);
}

void ByteWriter::writeU32(std::uint32_t value)
{
    appendBigEndian(_bytes, value);
}

void ByteWriter::writeU64(std::uint64_t value)
{
    appendBigEndian(_bytes, value);
}

void ByteWriter::writeBytes(const void* data, std::size_t size)
{
    if (size == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    _bytes.insert(_bytes.end(), bytes, bytes + size);
}

bool ByteReader::readU8(std::uint8_t& value)
{
    if (remaining() < 1)
        return false;
    value = _data[_offset++];
    return true;
}

bool ByteReader::readU32(std::uint32_t& value)
{
    if (remaining() < 4)
        return false;
    value = fromBigEndian<std::uint32_t>(_data + _offset);
    _offset += 4;
    return true;
}

bool ByteReader::readU64(std::uint64_t& value)
{
    if (remaining() < 8)
        return false;
    value = fromBigEndian<std::uint64_t>(_data + _offset);
    _offset += 8;
    return true;
}

bool ByteReader::skip(std::size_t count)
{
    // Compared with what remains, not by adding to the offset, so a huge count cannot overflow.
    if (remaining() < count)
        return false;
    _offset += count;
    return true;
}

bool ByteReader::readBytes(std::size_t count, const std::uint8_t*& out)
{
    if (remaining() < count)
        return false;
    // Nothing is copied: the pointer is valid only as long as the reader's buffer.
    out = _data + _offset;
    _offset += count;
    return true;
}

namespace ENet {

std::uint64_t getTime()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<std::uint8_t> getMessageId(const std::uint8_t* data, std::size_t size)
{
    ByteReader reader(data, size);
    std::uint8_t id = 0;
    if (!reader.readU8(id))
        return std::nullopt;
    // The second readU8 replaces the 27 with the real id; a 27 with fewer than nine bytes behind
    // it yields none.
    if (id == ID_TIMESTAMP && (!reader.skip(8) || !reader.readU8(id)))
        return std::nullopt;
    return id;
}

std::vector<std::uint8_t> writeMessage(std::uint8_t id, const google::protobuf::MessageLite& body, bool withTime)
{
    const std::string serialized = body.SerializeAsString();
    ByteWriter writer;
    // 14 is the longest framing: 1 + 8 for the time prefix, 1 for the id, 4 for the length.
    writer.reserve(serialized.size() + 14);
    if (withTime)
    {
        writer.writeU8(ID_TIMESTAMP);
        writer.writeU64(getTime());
    }
    writer.writeU8(id);
    writer.writeU32(static_cast<std::uint32_t>(serialized.size()));
    writer.writeBytes(serialized.data(), serialized.size());
    return writer.take();
}

ReadResult readMessage(const std::uint8_t* data, std::size_t size, google::protobuf::MessageLite& body)
{
    ReadResult result;
    ByteReader reader(data, size);
    std::uint8_t first = 0;
    if (!reader.readU8(first))
        return result;
    if (first == ID_TIMESTAMP)
    {
        // The skip passes the id behind the time; without a prefix, the first byte read was the id
        // already. A frame cut after the time returns that time with ok still false.
        if (!reader.readU64(result.time) || !reader.skip(1))
            return result;
    }
    std::uint32_t length = 0;
    const std::uint8_t* bytes = nullptr;
    if (!reader.readU32(length) || !reader.readBytes(length, bytes))
        return result;
    // protobuf takes an int size; a frame that long cannot have arrived anyway.
    if (length > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return result;
    // The required-field check is ours: protobuf's own would also write a
    // line to stderr for every such packet a peer cares to send.
    result.ok = body.ParsePartialFromArray(bytes, static_cast<int>(length)) && body.IsInitialized();
    return result;
}

} // namespace ENet
} // namespace Network

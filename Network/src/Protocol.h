#pragma once

// Framing of one game message in one network packet:
//   [27, 8-byte time]  optional prefix (only position broadcasts carry it)
//   id                 one byte
//   length             4 bytes, big-endian
//   body               the protobuf message, `length` bytes
// Requests without a body (140, 144, 147 from a client) are the id byte alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
class MessageLite;
}
}

namespace Network {

enum MessageId : std::uint8_t
{
    ID_AUTHENTICATION_REQUEST = 135,
    ID_AUTHENTICATION_RESPONSE = 136,
    ID_SERVER_EVENT = 137,
    ID_BONUS_CREATED = 138,
    ID_BONUS_TAKEN = 139,
    ID_BONUS_USED = 140,
    ID_MINE_SPAWNED = 141,
    ID_MINE_COLLISION = 142,
    ID_PLAYER_FALLEN = 143,
    ID_SERVER_INFORMATIONS_REQUEST = 144,
    ID_SERVER_INFORMATIONS = 145,
    ID_GAME_STARTED = 146,
    ID_PLAYER_READY = 147,
    ID_PLAYER_INFORMATIONS = 148,
    ID_PLAYER_MOVEMENT_UPDATE = 149,
};

// First byte of a frame that carries the sender's time before its id.
constexpr std::uint8_t ID_TIMESTAMP = 27;

// Compared byte for byte by the server; no ordering of versions.
inline constexpr char PROTOCOL_VERSION[] = "20150806";

// Appends big-endian integers and raw bytes to a growing buffer.
class ByteWriter
{
public:
    void writeU8(std::uint8_t value);
    void writeU32(std::uint32_t value);
    void writeU64(std::uint64_t value);
    void writeBytes(const void* data, std::size_t size);
    void reserve(std::size_t size) { _bytes.reserve(size); }

    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    std::vector<std::uint8_t> take() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
};

// Reads big-endian integers and byte ranges over memory it does not own.
// Every read checks the remaining length first; a failed read changes
// nothing and returns false, so a reader never passes the end of its data.
class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : _data(data), _size(data ? size : 0) {}

    bool readU8(std::uint8_t& value);
    bool readU32(std::uint32_t& value);
    bool readU64(std::uint64_t& value);
    bool skip(std::size_t count);
    // Points `out` at the next `count` bytes and moves past them.
    bool readBytes(std::size_t count, const std::uint8_t*& out);

    std::size_t remaining() const { return _size - _offset; }
    std::size_t offset() const { return _offset; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _offset = 0;
};

namespace ENet {

// Milliseconds of a monotonic clock: the time carried by the prefix.
std::uint64_t getTime();

// The message id of a received packet: its first byte, or the byte at
// offset 9 when the first byte is 27. Empty when the packet is too short
// to hold an id.
std::optional<std::uint8_t> getMessageId(const std::uint8_t* data, std::size_t size);

// The framed bytes of `body` under `id`, with the time prefix when `withTime`.
// Every required field of `body` must be set.
std::vector<std::uint8_t> writeMessage(std::uint8_t id, const google::protobuf::MessageLite& body, bool withTime);

struct ReadResult
{
    std::uint64_t time = 0; // the prefix's time, 0 without a prefix
    bool ok = false;        // whole framing present and the body parsed with every required field
};

// Parses the body of a framed packet into `body`. Never reads past `size`;
// bytes after the declared body are ignored. When the framing is cut short
// `body` is left untouched.
ReadResult readMessage(const std::uint8_t* data, std::size_t size, google::protobuf::MessageLite& body);

inline std::optional<std::uint8_t> getMessageId(const std::vector<std::uint8_t>& frame)
{
    return getMessageId(frame.data(), frame.size());
}

inline ReadResult readMessage(const std::vector<std::uint8_t>& frame, google::protobuf::MessageLite& body)
{
    return readMessage(frame.data(), frame.size(), body);
}

} // namespace ENet
} // namespace Network

#pragma once

// What keeps one remote host from filling the server's connection slots,
// its memory or its loop. Shared by the ENet server's parts; not part of
// the public interface.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <enet/enet.h>

#include "ENet/TokenBucket.h"

namespace Network {
namespace ENet {
namespace detail {

// Connection slots beyond those of the admitted players, for connections
// being admitted or turned away.
constexpr std::size_t SPARE_CONNECTIONS = 32;
// Connections from one address that are not admitted yet (handshakes
// included); a connection request beyond them is dropped unanswered.
constexpr std::size_t MAXIMUM_UNADMITTED_PER_ADDRESS = 4;
// A handshake is a round trip: one that has not completed within this time
// is dropped, so a peer that vanishes after its first packet frees its slot.
constexpr enet_uint32 HANDSHAKE_TIMEOUT_MS = 5000;
// A connection that is neither admitted nor awaiting a token check this long
// after it opened is closed.
constexpr std::uint64_t AUTHENTICATION_DEADLINE_MS = 10000;
// Data queued for one peer or in flight to it without an acknowledgement;
// a peer over it is disconnected. An honest client holds a few kilobytes.
constexpr std::size_t MAXIMUM_UNACKNOWLEDGED_BYTES = 64 * 1024;
// What one peer may send, in datagram bytes (each datagram also costs
// DATAGRAM_COST): a racing client sends about 5 KB per second. Beyond it,
// datagrams are dropped before ENet handles them, so one peer's traffic
// costs the loop a bounded amount of work per pass.
constexpr double RECEIVE_BYTES_PER_SECOND = 16 * 1024;
constexpr double RECEIVE_BURST_BYTES = 4 * 1024;
constexpr double DATAGRAM_COST = 32;
// Messages one receive call takes from one connection (a racing client
// sends about one per pass).
constexpr unsigned MESSAGES_PER_CONNECTION_PER_RECEIVE = 32;
// Server information requests answered per connection.
constexpr double INFORMATIONS_PER_SECOND = 2;
constexpr double INFORMATIONS_BURST = 4;

// The peer slot a received datagram is addressed to; none for a
// connection request (and for what is too short to say).
struct DatagramTarget
{
    bool connectRequest = false;
    std::optional<std::size_t> peer;
};
DatagramTarget datagramTarget(const std::uint8_t* data, std::size_t size);

// Handshake states: a connection request was received and the connect
// event has not come yet.
bool isHandshaking(const ENetPeer* peer);
// Gives every peer in a handshake the handshake time-out.
void shortenHandshakes(ENetHost* host);
// Payload bytes queued for the peer or sent without acknowledgement yet.
std::size_t unacknowledgedBytes(ENetPeer* peer);

} // namespace detail
} // namespace ENet
} // namespace Network

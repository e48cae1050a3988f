/*
 * Helpers that read ENet's own structures to judge a peer or a raw datagram. One part tells from
 * the header bytes whether a datagram asks for a connection or belongs to a peer slot, another
 * caps how long a handshake may last, and the last adds up what a peer has not acknowledged. None
 * of them locks anything, so the caller must hold whatever guards the host.
 */
#include "ENet/ConnectionGuard.h"

#include <cstddef>

#include <enet/protocol.h>

namespace Network {
namespace ENet {
namespace detail {

DatagramTarget datagramTarget(const std::uint8_t* data, std::size_t size)
{
    DatagramTarget target;
    if (size < 2)
        return target;
    // The field is in network byte order: 0x80 0x03 gives 0x8003, the sent-time flag and peer 3.
    // An id of 0xFFF means no peer.
    const enet_uint16 field = static_cast<enet_uint16>((data[0] << 8) | data[1]);
    const enet_uint16 flags = field & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const std::size_t peerId = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID)
    {
        target.peer = peerId;
        return target;
    }
    // Only a connection request goes to no peer; it is sent uncompressed.
    const std::size_t header = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                                              : offsetof(ENetProtocolHeader, sentTime);
    target.connectRequest = size > header && (data[header] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
    return target;
}

bool isHandshaking(const ENetPeer* peer)
{
    switch (peer->state)
    {
    case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
    case ENET_PEER_STATE_CONNECTION_PENDING:
    case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
        return true;
    default:
        return false;
    }
}

void shortenHandshakes(ENetHost* host)
{
    for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer)
        if (isHandshaking(peer) && peer->timeoutMaximum != HANDSHAKE_TIMEOUT_MS)
            enet_peer_timeout(peer, 0, HANDSHAKE_TIMEOUT_MS, HANDSHAKE_TIMEOUT_MS);
}

namespace {
std::size_t queuedBytes(ENetList& list)
{
    std::size_t bytes = 0;
    // The list node is the first member of ENetOutgoingCommand, which is what makes the cast below
    // valid.
    for (ENetListIterator it = enet_list_begin(&list); it != enet_list_end(&list); it = enet_list_next(it))
        bytes += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength;
    return bytes;
}
} // namespace

std::size_t unacknowledgedBytes(ENetPeer* peer)
{
    return queuedBytes(peer->outgoingCommands) + queuedBytes(peer->sentReliableCommands);
}

} // namespace detail
} // namespace ENet
} // namespace Network

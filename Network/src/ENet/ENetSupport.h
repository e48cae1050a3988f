#pragma once

// Shared by the ENet client and server; not part of the public interface.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <enet/enet.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Packets.pb.h"
#include "Protocol.h"

namespace Network {
namespace ENet {
namespace detail {

// Reliable messages on one channel, unreliable ones on the other, so a
// position never waits behind a lost reliable packet.
constexpr enet_uint8 CHANNEL_RELIABLE = 0;
constexpr enet_uint8 CHANNEL_UNRELIABLE = 1;
constexpr std::size_t CHANNEL_COUNT = 2;

// The largest message is a server information or admission listing every
// player's name; 256 KiB leaves ample room. ENet's defaults are 32 MiB.
constexpr std::size_t MAXIMUM_PACKET_SIZE = 256 * 1024;
constexpr std::size_t MAXIMUM_WAITING_DATA = 1024 * 1024;

// One receive call handles at most this many events, so a peer that floods
// cannot keep the caller's loop from its other work; the rest waits for the
// next call.
constexpr int MAXIMUM_EVENTS_PER_RECEIVE = 4096;

// An open connection is dropped after 10 s without an acknowledgement.
constexpr enet_uint32 SESSION_TIMEOUT_MS = 10000;

// Services `host` for up to `waitMs` while connections close, dropping what
// still arrives, until `closed(peer)` says the last awaited peer has gone.
template<typename Closed>
void serviceWhileClosing(ENetHost* host, std::uint64_t waitMs, Closed closed)
{
    const std::uint64_t deadline = getTime() + waitMs;
    ENetEvent event;
    for (;;)
    {
        const std::uint64_t now = getTime();
        if (now >= deadline)
            return;
        const int result = enet_host_service(host, &event, static_cast<enet_uint32>(deadline - now));
        if (result < 0)
            return;
        if (result == 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_CONNECT)
            enet_peer_reset(event.peer); // too late to be served
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT && closed(event.peer))
            return;
    }
}

inline void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        enet_initialize();
        std::atexit(enet_deinitialize);
    });
}

inline void applyLimits(ENetHost* host)
{
    host->maximumPacketSize = MAXIMUM_PACKET_SIZE;
    host->maximumWaitingData = MAXIMUM_WAITING_DATA;
}

inline ENetPacket* makePacket(const std::vector<std::uint8_t>& bytes, bool reliable)
{
    return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

inline void toVector3f(const glm::vec3& v, ProtoPacket::Vector3f* out)
{
    out->set_x(v.x);
    out->set_y(v.y);
    out->set_z(v.z);
}

inline void toQuaternion(const glm::quat& q, ProtoPacket::Quaternion* out)
{
    out->set_w(q.w);
    out->set_x(q.x);
    out->set_y(q.y);
    out->set_z(q.z);
}

inline glm::vec3 toVec3(const ProtoPacket::Vector3f& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

inline glm::quat toQuat(const ProtoPacket::Quaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace detail
} // namespace ENet
} // namespace Network

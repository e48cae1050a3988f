/*
 * Client side of the game protocol over one ENet host with a single peer. connect starts an
 * attempt and returns before it is settled; repeated receive calls then drive the socket, settle
 * the attempt and pass each packet to dispatch, which parses it and calls the lobby or game
 * handler. Outgoing messages are serialised and go through send, which drops them unless the
 * connection is up. The host, the peer and the two state flags change together under _mutex, and
 * receive lets go of it before it calls a handler, so a handler may send or disconnect.
 */
#include "ENet/ENetClient.h"

#include "ENet/ENetSupport.h"
#include "Logger/Logger.h"
#include "Packets.pb.h"
#include "Protocol.h"

namespace Network {
namespace ENet {

using namespace detail;

namespace {

// ENet gives up on its own only after our deadline has passed.
constexpr enet_uint32 CONNECT_PEER_TIMEOUT_MS = ENetClient::CONNECT_TIMEOUT_MS + 4000;
// Time a closing connection gets for its disconnection notice to leave.
constexpr std::uint64_t DISCONNECT_WAIT_MS = 300;

Network::Position toPosition(const ProtoPacket::Position& position)
{
    return Network::Position(toVec3(position.coord()), toQuat(position.orientation()));
}

} // namespace

ENetClient::ENetClient()
{
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    initialize();
}

ENetClient::~ENetClient()
{
    disconnect();
}

bool ENetClient::connect(const std::string& host, std::uint16_t port)
{
    // Ends any earlier session first, since there is room for one host. It locks _mutex itself, so
    // the lock further down must not be held yet.
    disconnect();

    ENetAddress address;
    if (enet_address_set_host(&address, host.c_str()) != 0)
        return false;
    address.port = port;

    // A null address makes a host that only connects outwards; the two zeros leave its bandwidth
    // unlimited.
    ENetHost* enetHost = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
    if (!enetHost)
        return false;
    applyLimits(enetHost);
    ENetPeer* peer = enet_host_connect(enetHost, &address, CHANNEL_COUNT, 0);
    if (!peer)
    {
        enet_host_destroy(enetHost);
        return false;
    }
    enet_peer_timeout(peer, 0, CONNECT_PEER_TIMEOUT_MS, CONNECT_PEER_TIMEOUT_MS);
    // The server sees the attempt only once the host has sent it.
    enet_host_flush(enetHost);

    // The members are set only after each step that can fail, so a failed connect leaves the
    // client plainly disconnected.
    std::lock_guard<std::mutex> lock(_mutex);
    _host = enetHost;
    _peer = peer;
    _connecting = true;
    _connected = false;
    // receive compares this with the clock: 6000 ms from now, against the 10000 ms given to ENet's
    // own time-out above.
    _deadline = getTime() + CONNECT_TIMEOUT_MS;
    return true;
}

void ENetClient::disconnect()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_host)
        return;
    // An attempt still under way gets no notice and no wait; its peer is just reset.
    if (_connected)
    {
        // Lets the messages queued before it leave first.
        enet_peer_disconnect_later(_peer, 0);
        enet_host_flush(_host);
        // The lock stays held during this wait, so a send from another thread blocks until the
        // host is gone and then finds none.
        serviceWhileClosing(_host, DISCONNECT_WAIT_MS, [](ENetPeer*) { return true; });
    }
    enet_peer_reset(_peer);
    enet_host_destroy(_host);
    _host = nullptr;
    _peer = nullptr;
    _connecting = false;
    _connected = false;
}

void ENetClient::receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game)
{
    _faults.poll();
    // The cap bounds the work of one call; events left over wait for the next.
    for (int handled = 0; handled < MAXIMUM_EVENTS_PER_RECEIVE; ++handled)
    {
        enum class What
        {
            Connected,
            Failed,
            Disconnected,
            Packet,
        } what;
        ENetPacket* packet = nullptr;
        {
            // Held for one event at a time. _host is checked again on each pass because the
            // handler before may have disconnected.
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_host)
                return;
            ENetEvent event;
            // A zero time-out makes this a poll: with nothing waiting it returns 0 at once.
            const int result = enet_host_service(_host, &event, 0);
            if (result < 0)
            {
                _faults.error("[Network] Receiving failed on the client socket");
                return;
            }
            if (result == 0)
            {
                // The deadline is looked at only when no event is waiting, so a connection already
                // queued still counts as made in time.
                if (!_connecting || getTime() < _deadline)
                    return;
                // A reset raises no ENet event, so the failure has to be reported from here. The
                // host stays until the next connect or disconnect.
                enet_peer_reset(_peer);
                _connecting = false;
                what = What::Failed;
            }
            else if (event.type == ENET_EVENT_TYPE_CONNECT)
            {
                if (!_connecting)
                    continue;
                _connecting = false;
                _connected = true;
                // Replaces the time-out chosen for the attempt with the one for a running session.
                enet_peer_timeout(_peer, 0, SESSION_TIMEOUT_MS, SESSION_TIMEOUT_MS);
                what = What::Connected;
            }
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            {
                // One ENet event covers two cases: a lost session, or an attempt that was refused
                // or given up. With neither flag set there is nothing left to report.
                if (_connected)
                    what = What::Disconnected;
                else if (_connecting)
                    what = What::Failed;
                else
                    continue;
                _connecting = false;
                _connected = false;
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                packet = event.packet;
                what = What::Packet;
            }
            else
                continue;
        }

        switch (what)
        {
        case What::Connected:
            lobby.onConnected();
            break;
        case What::Failed:
            lobby.onConnectionFailed();
            break;
        case What::Disconnected:
            lobby.onDisconnected();
            break;
        case What::Packet:
            // The packet belongs to this function and does not depend on the host, so it stays
            // readable even if a handler disconnects. It must outlive the call, hence the
            // destruction afterwards.
            dispatch(packet->data, packet->dataLength, lobby, game);
            enet_packet_destroy(packet);
            break;
        }
    }
}

// Needs no connection and takes no lock. The id picks the message type; a message that does not
// parse is logged and dropped without a handler call.
void ENetClient::dispatch(const std::uint8_t* data, std::size_t size, ILobbyMessageHandler& lobby,
                          IGameMessageHandler& game)
{
    const std::optional<std::uint8_t> id = getMessageId(data, size);
    if (!id)
    {
        _faults.error("[Network] Dropped a packet of {} bytes without a message id", size);
        return;
    }
    // Logs a failed parse itself, so the cases below only have to return.
    auto parse = [&](google::protobuf::MessageLite& message) {
        if (readMessage(data, size, message).ok)
            return true;
        _faults.error("[Network] Dropped malformed message {} ({} bytes)", static_cast<int>(*id), size);
        return false;
    };

    switch (*id)
    {
    case ID_AUTHENTICATION_RESPONSE:
    {
        ProtoPacket::AuthenticationResponse response;
        if (!parse(response))
            return;
        if (response.has_error())
        {
            int code = response.error();
            // The lobby gets a code within the known range or ERROR_UNKNOWN, whatever number the
            // server sent.
            if (code < ProtoPacket::AuthenticationResponse::ERROR_SERVER_FULL ||
                code > ProtoPacket::AuthenticationResponse::ERROR_DIFFERENT_PROTOCOL_VERSION)
            {
                Logger::instance().error("[Network] Unknown authentication error: {}", code);
                code = ProtoPacket::AuthenticationResponse::ERROR_UNKNOWN;
            }
            lobby.onAuthError(code);
        }
        else
        {
            // Keyed by id: if one came twice, the later name would win.
            std::map<std::uint32_t, std::string> players;
            for (const ProtoPacket::Player& player : response.players())
                players[player.id()] = player.name();
            lobby.onAuthSuccess(response.id(), players);
        }
        return;
    }
    case ID_SERVER_EVENT:
    {
        ProtoPacket::ServerEvent event;
        if (!parse(event))
            return;
        // An event type without a case here is ignored silently, unlike an unknown message id,
        // which is logged.
        switch (event.type())
        {
        case ProtoPacket::ServerEvent::TYPE_PLAYER_JOINED:
            lobby.onPlayerJoined(event.i_data(), event.s_data());
            break;
        case ProtoPacket::ServerEvent::TYPE_PLAYER_LEFT:
            lobby.onPlayerLeft(event.i_data());
            break;
        case ProtoPacket::ServerEvent::TYPE_GAME_START_COUNTDOWN:
            lobby.onGameStartCountdown(event.i_data());
            break;
        case ProtoPacket::ServerEvent::TYPE_GAME_END_COUNTDOWN:
            lobby.onGameEndCountdown(event.i_data());
            break;
        case ProtoPacket::ServerEvent::TYPE_WARMUP_COUNTDOWN:
            game.onWarmUpTime(event.i_data());
            break;
        }
        return;
    }
    case ID_BONUS_CREATED:
    {
        ProtoPacket::BonusCreated created;
        if (parse(created))
            game.onBonusCreated(created.id(), created.effect(), toPosition(created.position()), created.chunk_id());
        return;
    }
    case ID_BONUS_TAKEN:
    {
        ProtoPacket::BonusTaken taken;
        if (parse(taken))
            game.onBonusTaken(taken.bonus_id(), taken.player_id());
        return;
    }
    case ID_BONUS_USED:
    {
        ProtoPacket::BonusUsed used;
        if (parse(used))
            game.onBonusUsed(used.bonus_id(), used.player_id());
        return;
    }
    case ID_MINE_SPAWNED:
    {
        ProtoPacket::MineSpawned spawned;
        if (parse(spawned))
            game.onMineSpawned(spawned.id(), toPosition(spawned.position()), spawned.chunk_id());
        return;
    }
    case ID_MINE_COLLISION:
    {
        ProtoPacket::MineCollision collision;
        if (parse(collision))
            game.onMineCollision(collision.mine_id(), collision.player_id());
        return;
    }
    case ID_PLAYER_FALLEN:
    {
        ProtoPacket::PlayerFallen fallen;
        if (parse(fallen))
            game.onPlayerFallen(fallen.player_id());
        return;
    }
    case ID_SERVER_INFORMATIONS:
    {
        ProtoPacket::ServerInformations informations;
        if (!parse(informations))
            return;
        std::vector<std::string> names(informations.player_names().begin(), informations.player_names().end());
        // Any status other than STATUS_INGAME is passed on as not in game.
        lobby.onServerInformations(informations.protocol_version(), informations.name(), informations.motd(),
                                   informations.max_player_count(),
                                   informations.status() == ProtoPacket::ServerInformations::STATUS_INGAME,
                                   informations.auth_required(), names);
        return;
    }
    case ID_GAME_STARTED:
    {
        ProtoPacket::GameStarted started;
        if (parse(started))
            lobby.onGameStarted(started.seed());
        return;
    }
    case ID_PLAYER_INFORMATIONS:
    {
        ProtoPacket::PlayerInformations informations;
        if (!parse(informations))
            return;
        const ProtoPacket::Position& position = informations.position();
        game.onPlayerInformations(
            informations.id(), informations.rank(),
            Network::Movement(toVec3(position.coord()), toQuat(position.orientation()), toVec3(informations.speed())),
            Network::MovementFactor(informations.turn_factor(), informations.thrust_factor(),
                                    informations.brake_factor()));
        return;
    }
    default:
        _faults.error("[Network] Dropped unhandled message id {}", static_cast<int>(*id));
        return;
    }
}

// Before the connect event and after a disconnection the message is dropped without a log entry,
// and the caller is not told. Requests therefore have to wait for onConnected.
void ENetClient::send(const std::vector<std::uint8_t>& bytes, bool reliable)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_host || !_connected)
        return;
    ENetPacket* packet = makePacket(bytes, reliable);
    if (!packet)
        return;
    // ENet owns the packet once this succeeds; after a failure it is still ours to destroy.
    if (enet_peer_send(_peer, reliable ? CHANNEL_RELIABLE : CHANNEL_UNRELIABLE, packet) < 0)
    {
        Logger::instance().error("[Network] Could not send a message of {} bytes", bytes.size());
        enet_packet_destroy(packet);
        return;
    }
    // Puts the message on the wire now instead of at the next receive.
    enet_host_flush(_host);
}

void ENetClient::sendRaw(const std::vector<std::uint8_t>& bytes, bool reliable)
{
    send(bytes, reliable);
}

void ENetClient::requestServerInformations()
{
    // The id byte is the whole message.
    send({ID_SERVER_INFORMATIONS_REQUEST}, true);
}

void ENetClient::authenticateWithToken(const std::string& login, const std::string& token)
{
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(PROTOCOL_VERSION);
    request.set_login(login);
    request.set_authtoken(token);
    send(writeMessage(ID_AUTHENTICATION_REQUEST, request, false), true);
}

// Leaves the token field unset, which the server tells apart from an empty token: its handler then
// gets a null pointer.
void ENetClient::authenticate(const std::string& login)
{
    ProtoPacket::AuthenticationRequest request;
    request.set_protocolversion(PROTOCOL_VERSION);
    request.set_login(login);
    send(writeMessage(ID_AUTHENTICATION_REQUEST, request, false), true);
}

void ENetClient::sendMovement(float turn, float thrust, float brake, float pitch)
{
    ProtoPacket::PlayerMovementUpdate update;
    update.set_turn_factor(turn);
    update.set_thrust_factor(thrust);
    update.set_brake_factor(brake);
    update.set_pitch_factor(pitch);
    // Unreliable: a lost update is not sent again.
    send(writeMessage(ID_PLAYER_MOVEMENT_UPDATE, update, false), false);
}

void ENetClient::useBonus()
{
    // No player id is sent, since the server knows the player by the connection.
    send({ID_BONUS_USED}, true);
}

void ENetClient::sendReady()
{
    send({ID_PLAYER_READY}, true);
}

} // namespace ENet
} // namespace Network

/*
 * Game server over one ENet host: receive pulls events, wraps the sender in a Client and calls the
 * lobby or game handlers, which answer through that Client or the send methods. A connection is
 * known by a non-zero serial number instead of its ENet peer, so a late call for a closed one
 * finds nothing. _hostMutex guards the host and _peers, _registryMutex the lists of clients. Where
 * both are held the registry comes first, so code under the host lock must not take the registry.
 * Handlers run with neither held. A client becomes a player when sendAuthSuccess registers it.
 */
#include "ENet/ENetServer.h"

#include <algorithm>
#include <set>

#include "ENet/ConnectionGuard.h"
#include "ENet/ENetSupport.h"
#include "Logger/Logger.h"
#include "Packets.pb.h"
#include "Protocol.h"

namespace Network {
namespace ENet {

using namespace detail;

namespace {

// ENet's peer ids are 12 bits wide; one slot stays spare so that a
// connection beyond the limit is accepted and closed at once instead of
// being dropped silently (the client would only see its own time-out).
constexpr std::size_t MAXIMUM_PEERS = 4095;

// The server whose host the calling thread is servicing, for the datagram
// screen that ENet calls back.
thread_local ENetServer* servicing = nullptr;

// Sets the thread's current server for the length of one service call and clears it on every way
// out. Service calls made without it, as while closing the host, are not screened.
struct Servicing
{
    explicit Servicing(ENetServer* server) { servicing = server; }
    ~Servicing() { servicing = nullptr; }
};

// The buffer starts as "?" so that there is a valid string to log even if the conversion writes
// nothing.
std::string addressText(const ENetAddress& address)
{
    char text[64] = "?";
    enet_address_get_host_ip(&address, text, sizeof text);
    return text;
}

// The peer's data pointer holds the serial itself as a number and is not to be dereferenced. Zero
// stands for a peer without a connection entry: still in its handshake, refused or already closed.
std::uint64_t serialOf(const ENetPeer* peer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(peer->data));
}

void setSerial(ENetPeer* peer, std::uint64_t serial)
{
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial));
}

// Builds the events that carry just a number; the text field stays unset. A joined player also
// needs a name, so broadcastPlayerJoined fills its own event.
std::vector<std::uint8_t> serverEvent(ProtoPacket::ServerEvent::Type type, std::uint32_t data)
{
    ProtoPacket::ServerEvent event;
    event.set_type(type);
    event.set_i_data(data);
    return writeMessage(ID_SERVER_EVENT, event, false);
}

void fillPosition(const Network::Position& position, ProtoPacket::Position* out)
{
    toVector3f(position.coord, out->mutable_coord());
    toQuaternion(position.orientation, out->mutable_orientation());
}

} // namespace

// ---------------------------------------------------------------- Client

ENetServer::Client::Client(ENetServer* server, std::uint64_t serial) : _server(server), _serial(serial) {}

// Like the other calls of a Client this goes by serial, so it gives 0 once the connection has
// closed.
unsigned ENetServer::Client::getPing()
{
    return _server->pingOf(_serial);
}

void ENetServer::Client::disconnect()
{
    _server->disconnectPeer(_serial);
}

void ENetServer::Client::sendAuthSuccess(std::uint32_t id, const std::map<std::uint32_t, std::string>& players)
{
    Logger::instance().trace("[Network] Send authentication success for player #{}", id);
    ProtoPacket::AuthenticationResponse response;
    response.set_id(id);
    for (const auto& [playerId, name] : players)
    {
        ProtoPacket::Player* player = response.add_players();
        player->set_id(playerId);
        player->set_name(name);
    }
    // Sent before the registration below: from then on sendToAll reaches this connection, and the
    // answer has to come ahead of any lobby or race message on the reliable channel.
    _server->sendTo(_serial, writeMessage(ID_AUTHENTICATION_RESPONSE, response, false), Reliability::Reliable);
    _server->registerClient(this, id);
}

void ENetServer::Client::sendAuthError(const int& code)
{
    Logger::instance().trace("[Network] Send authentication error");
    int sent = code;
    // A code outside the known range is logged and sent as ERROR_UNKNOWN, so the cast to the enum
    // below gets a value it defines.
    if (code < ProtoPacket::AuthenticationResponse::ERROR_SERVER_FULL ||
        code > ProtoPacket::AuthenticationResponse::ERROR_DIFFERENT_PROTOCOL_VERSION)
    {
        Logger::instance().error("[Network] Unknown authentication error: {}", code);
        sent = ProtoPacket::AuthenticationResponse::ERROR_UNKNOWN;
    }
    ProtoPacket::AuthenticationResponse response;
    response.set_error(static_cast<ProtoPacket::AuthenticationResponse::Error>(sent));
    _server->sendTo(_serial, writeMessage(ID_AUTHENTICATION_RESPONSE, response, false), Reliability::Reliable);
    // A refused connection has nothing more to do here: close it once the
    // answer has gone out, which frees its slot.
    _server->disconnectPeer(_serial);
}

void ENetServer::Client::sendServerInformations(const std::string& protocolVersion, const std::string& name,
                                                const std::string& motd, std::uint32_t maxPlayerCount, bool inGame,
                                                bool authRequired, const std::vector<std::string>& playerNames)
{
    Logger::instance().trace("[Network] Send server informations");
    ProtoPacket::ServerInformations informations;
    informations.set_protocol_version(protocolVersion);
    informations.set_name(name);
    informations.set_motd(motd);
    informations.set_max_player_count(maxPlayerCount);
    informations.set_auth_required(authRequired);
    informations.set_status(inGame ? ProtoPacket::ServerInformations::STATUS_INGAME
                                   : ProtoPacket::ServerInformations::STATUS_OPEN);
    for (const std::string& playerName : playerNames)
        informations.add_player_names(playerName);
    _server->sendTo(_serial, writeMessage(ID_SERVER_INFORMATIONS, informations, false), Reliability::Reliable);
}

void ENetServer::Client::sendTimeBeforeGameStart(std::uint32_t seconds)
{
    Logger::instance().trace("[Network] Send time before game start: {} seconds. Only to player #{}", seconds,
                             _admitted ? std::to_string(_id) : std::string("-1"));
    // Goes to this one connection whether it is admitted or not; the server's method of the same
    // name reaches all admitted players.
    _server->sendTo(_serial, serverEvent(ProtoPacket::ServerEvent::TYPE_GAME_START_COUNTDOWN, seconds),
                    Reliability::Reliable);
}

// ---------------------------------------------------------------- Server

ENetServer::ENetServer()
{
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    initialize();
}

ENetServer::~ENetServer()
{
    // Closes the host first and takes _registryMutex only afterwards, because stop locks it too.
    stop();
    std::lock_guard<std::mutex> lock(_registryMutex);
    // A client may stand in several of these lists: destroy each once.
    std::set<Client*> owned;
    for (auto& entry : _clientsBySerial)
        owned.insert(entry.second);
    for (auto& entry : _clientsById)
        owned.insert(entry.second);
    owned.insert(_pendingClients.begin(), _pendingClients.end());
    owned.insert(_lostAdmissions.begin(), _lostAdmissions.end());
    for (Client* client : owned)
        delete client;
    _clientsBySerial.clear();
    _clientsById.clear();
    _pendingClients.clear();
    _lostAdmissions.clear();
}

bool ENetServer::start(std::uint16_t port, std::uint16_t maxPlayers)
{
    stop();
    // Room for every admitted player plus as many connections being turned
    // away, so that a full server can still answer "server full", and spare
    // slots so that a few idle or vanished peers cannot fill the server.
    std::size_t limit = 2 * static_cast<std::size_t>(maxPlayers) + SPARE_CONNECTIONS;
    // For 16 players the limit is 2 * 16 + 32 = 64 connections and the host gets 65 slots. For
    // 3000 the sum of 6032 is cut to 4094, which leaves 4095 slots.
    limit = std::min(limit, MAXIMUM_PEERS - 1);

    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = enet_host_create(&address, limit + 1, CHANNEL_COUNT, 0, 0);
    if (!host)
        return false;
    applyLimits(host);
    // ENet calls this for each datagram before handling it itself. It is a plain function pointer,
    // so the server is found through the thread's servicing pointer.
    host->intercept = &ENetServer::interceptDatagram;

    std::lock_guard<std::mutex> lock(_hostMutex);
    _host = host;
    _connectionLimit = limit;
    _peers.clear();
    // One budget per ENet slot, so that a peer id from a datagram can index both arrays. Serials
    // are not restarted here, so clients from before a restart cannot be mistaken for new
    // connections.
    _slots.assign(host->peerCount, SlotBudget());
    return true;
}

void ENetServer::stop()
{
    // Without an open host there is nothing to close and no player to report, which makes a second
    // stop harmless.
    if (!closeHost())
        return;
    // Every connection is closed now: a later receive (after a new start)
    // reports the admitted players as gone.
    std::lock_guard<std::mutex> lock(_registryMutex);
    // The search keeps a client from being listed, and so reported, twice.
    for (auto& [serial, client] : _clientsBySerial)
        if (std::find(_lostAdmissions.begin(), _lostAdmissions.end(), client) == _lostAdmissions.end())
            _lostAdmissions.push_back(client);
}

// Works under the host lock alone and returns false if the host was closed already. The clients
// are left to stop, which takes the registry lock after this one is released.
bool ENetServer::closeHost()
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    if (!_host)
        return false;
    // Closes each connection only after its queued messages, so a last answer can still arrive.
    for (auto& [serial, connection] : _peers)
        enet_peer_disconnect_later(connection.peer, 0);
    enet_host_flush(_host);
    // Up to 300 ms for the disconnection notices (and what was queued before
    // them) to leave.
    std::size_t open = _peers.size();
    if (open > 0)
        serviceWhileClosing(_host, 300, [&open](ENetPeer* peer) {
            // Connections refused for lack of slots carry serial 0 and are not part of the count.
            if (serialOf(peer) == 0)
                return false;
            // Clearing the serial keeps a peer from being counted twice. With three connections
            // open the callback returns true at the third one.
            setSerial(peer, 0);
            return --open == 0;
        });
    enet_host_destroy(_host);
    _host = nullptr;
    _peers.clear();
    _connectionLimit = 0;
    return true;
}

std::uint16_t ENetServer::getPort()
{
    // Gives 0 while no host is open.
    std::lock_guard<std::mutex> lock(_hostMutex);
    return _host ? _host->address.port : 0;
}

// While this is on, sends and disconnections stay queued in ENet until flush or the next receive
// moves them, so many small messages can share datagrams. Turning it off does not flush what is
// queued.
void ENetServer::setDeferredFlush(bool deferred)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    _deferredFlush = deferred;
}

void ENetServer::flush()
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    if (_host)
        enet_host_flush(_host);
}

// Counts admitted players by id, which may include one whose connection has closed but whose
// departure has not been reported yet.
std::size_t ENetServer::registeredCount()
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    return _clientsById.size();
}

// Counts the clients whose authentication request has neither been accepted nor released by the
// handler.
std::size_t ENetServer::pendingCount()
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    return _pendingClients.size();
}

// One pass of the server loop: first close what is overdue, then report players lost outside the
// event flow, then handle waiting events without blocking. Each event is taken under the host lock
// and handled after its release, because handlers call back into methods that take the same
// non-recursive mutex.
void ENetServer::receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game)
{
    _faults.poll();
    // Runs before the report so that a player closed here is reported in the same call.
    superviseConnections();
    reportLostAdmissions(lobby);
    // Messages taken per connection in this call: ENet hands them out in
    // turn, so when one connection has had its share everybody else has had
    // theirs, and the rest waits for the next call.
    std::unordered_map<std::uint64_t, unsigned> taken;
    for (int handled = 0; handled < MAXIMUM_EVENTS_PER_RECEIVE; ++handled)
    {
        ENetEvent event;
        std::uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(_hostMutex);
            // Checked on each pass, since the handler before may have stopped the server.
            if (!_host)
                return;
            int result = 0;
            {
                // Limited to this block so that the screen is active just while ENet reads the
                // socket.
                Servicing screening(this);
                result = enet_host_service(_host, &event, 0);
            }
            if (result < 0)
            {
                _faults.error("[Network] Receiving failed on the server socket");
                return;
            }
            if (result == 0)
                return;
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                // The host has one slot more than the limit, so a connection can get this far with
                // the server full. It is not entered in _peers and keeps serial 0, which makes its
                // later events pass unnoticed.
                if (_peers.size() >= _connectionLimit)
                {
                    // Answered as a full server and closed once that has gone out.
                    setSerial(event.peer, 0);
                    enet_peer_timeout(event.peer, 0, SESSION_TIMEOUT_MS, SESSION_TIMEOUT_MS);
                    ProtoPacket::AuthenticationResponse full;
                    full.set_error(ProtoPacket::AuthenticationResponse::ERROR_SERVER_FULL);
                    ENetPacket* answer = makePacket(writeMessage(ID_AUTHENTICATION_RESPONSE, full, false), true);
                    // A failed send leaves the packet with us.
                    if (answer && enet_peer_send(event.peer, CHANNEL_RELIABLE, answer) < 0)
                        enet_packet_destroy(answer);
                    enet_peer_disconnect_later(event.peer, 0);
                    // Flushed even when flushing is deferred.
                    enet_host_flush(_host);
                    _faults.error("[Network] Connection refused: all {} connection slots are in use",
                                  _connectionLimit);
                    continue;
                }
                // Counts up before use, so the first connection gets 1 and 0 stays free to mean
                // none.
                serial = ++_nextSerial;
                setSerial(event.peer, serial);
                // The opening time starts the admission deadline checked by superviseConnections;
                // the budget for information requests belongs to the connection and ends with it.
                _peers.emplace(serial, Connection{event.peer, getTime(), false,
                                                  TokenBucket(INFORMATIONS_PER_SECOND, INFORMATIONS_BURST, getTime())});
                enet_peer_timeout(event.peer, 0, SESSION_TIMEOUT_MS, SESSION_TIMEOUT_MS);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                serial = serialOf(event.peer);
                // ENet reuses the peer slot and leaves its data pointer alone, so an old serial
                // would otherwise stick to the next connection.
                setSerial(event.peer, 0);
                if (serial == 0)
                    continue;
                _peers.erase(serial);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                serial = serialOf(event.peer);
                if (serial == 0)
                {
                    // From a connection refused for lack of slots.
                    enet_packet_destroy(event.packet);
                    continue;
                }
                // With the budget of 32 used up, the loop counter is set to its end value: this
                // message is still handled, then the loop condition fails.
                if (++taken[serial] == MESSAGES_PER_CONNECTION_PER_RECEIVE)
                    handled = MAXIMUM_EVENTS_PER_RECEIVE; // this message is the last of the call
                // Checked here, while the connection entry is at hand under the lock and before a
                // Client is made. A packet without an id compares unequal and goes on to
                // dispatchPacket, which logs it.
                if (getMessageId(event.packet->data, event.packet->dataLength) == ID_SERVER_INFORMATIONS_REQUEST)
                {
                    auto connection = _peers.find(serial);
                    if (connection != _peers.end() && !connection->second.informations.take(getTime()))
                    {
                        // Each answer is a reliable message: unbounded, they
                        // would pile up for a peer that never acknowledges.
                        _faults.error("[Network] Dropped server information requests beyond {} per second "
                                      "from connection {}",
                                      INFORMATIONS_PER_SECOND, serial);
                        enet_packet_destroy(event.packet);
                        continue;
                    }
                }
                break;
            default:
                continue;
            }
        }

        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
        {
            // The handler gets a Client that lives for this call only, unless it is admitted or
            // released in the meantime; endTemporary sorts that out.
            Client* client = new Client(this, serial);
            beginTemporary(client);
            lobby.onNewConnection(client);
            endTemporary(client, false);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
        {
            // Only an admitted player leaves; a connection that was never
            // admitted goes unreported.
            Client* client = findBySerial(serial);
            // The registry holds admitted clients only. One still awaiting an answer stays where
            // it is, and its holder can learn of the closed connection from isConnected.
            if (client)
            {
                lobby.onPlayerLeft(client->_id);
                // The handler may have released the client already, so it is looked up again;
                // comparing the pointers does not touch the object.
                if (findBySerial(serial) == client)
                    removeClient(client);
            }
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
        {
            // An admitted player has one lasting Client. Any other sender gets a new one for each
            // message, and it is kept only if the message was an authentication request passed to
            // the lobby.
            Client* client = findBySerial(serial);
            if (client)
                dispatchPacket(client, event.packet->data, event.packet->dataLength, lobby, game);
            else
            {
                client = new Client(this, serial);
                beginTemporary(client);
                const bool keep = dispatchPacket(client, event.packet->data, event.packet->dataLength, lobby, game);
                endTemporary(client, keep);
            }
            // After the handlers, which read straight from the packet's data.
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
    }
}

// Without a current server it returns 0 and ENet handles the datagram as usual.
int ENET_CALLBACK ENetServer::interceptDatagram(ENetHost* host, ENetEvent*)
{
    // 1 tells ENet the datagram is taken care of: it is dropped unread.
    return servicing && !servicing->screenDatagram(host) ? 1 : 0;
}

// Decides whether ENet may handle the datagram just received. It runs inside enet_host_service, so
// _hostMutex is already held by receive: locking it here would deadlock, and _peers and _slots can
// be read directly.
bool ENetServer::screenDatagram(ENetHost* host)
{
    const DatagramTarget target = datagramTarget(host->receivedData, host->receivedDataLength);
    const std::uint64_t now = getTime();
    if (target.connectRequest)
    {
        const std::size_t waiting = unadmittedFrom(host->receivedAddress.host);
        // With three connections waiting a fourth is let in; with four the next request is dropped
        // without an answer.
        if (waiting < MAXIMUM_UNADMITTED_PER_ADDRESS)
            return true;
        _faults.error("[Network] Connection refused: {} connections from {} are already awaiting admission", waiting,
                      addressText(host->receivedAddress));
        return false;
    }
    // The id comes from the datagram and may exceed the slots of this host, so it is checked
    // before it is used as an index.
    if (!target.peer || *target.peer >= host->peerCount)
        return true; // ENet drops what is addressed to no peer
    ENetPeer* peer = &host->peers[*target.peer];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->address.host != host->receivedAddress.host ||
        peer->address.port != host->receivedAddress.port)
        return true; // not that peer's: ENet drops it without charging the peer
    SlotBudget& slot = _slots[*target.peer];
    // A different connect id means that the slot has a new occupant, which starts with its own
    // budget instead of what the last one left.
    if (slot.connectId != peer->connectID)
    {
        slot.connectId = peer->connectID;
        slot.bytes = TokenBucket(RECEIVE_BYTES_PER_SECOND, RECEIVE_BURST_BYTES, now);
    }
    // A datagram of 100 bytes costs 132, so 16384 per second covers about 124 of them. The fixed
    // part makes a stream of tiny datagrams cost something too.
    if (slot.bytes.take(now, static_cast<double>(host->receivedDataLength) + DATAGRAM_COST))
        return true;
    _faults.error("[Network] Dropped datagrams from {} beyond {} bytes per second", addressText(peer->address),
                  RECEIVE_BYTES_PER_SECOND);
    return false;
}

// Counts by host address without the port, so several connections from one machine add up. It
// walks all slots, and it expects _hostMutex to be held.
std::size_t ENetServer::unadmittedFrom(std::uint32_t address)
{
    std::size_t count = 0;
    for (ENetPeer* peer = _host->peers; peer < _host->peers + _host->peerCount; ++peer)
    {
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
            peer->address.host != address)
            continue;
        // Peers in a handshake or refused for lack of slots have serial 0 and no entry, so they
        // count as not admitted. Admitted players do not use up the allowance of their address.
        auto connection = _peers.find(serialOf(peer));
        if (connection == _peers.end() || !connection->second.admitted)
            ++count;
    }
    return count;
}

// Closes connections that hold too much unacknowledged data, admitted or not, and those that let
// the admission deadline pass.
void ENetServer::superviseConnections()
{
    // Copied out first because the registry must not be locked under the host lock. A token check
    // in progress thus stops the deadline for its connection.
    std::set<std::uint64_t> awaitingAnswer;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        for (const Client* pending : _pendingClients)
            awaitingAnswer.insert(pending->_serial);
    }
    std::lock_guard<std::mutex> lock(_hostMutex);
    if (!_host)
        return;
    shortenHandshakes(_host);
    const std::uint64_t now = getTime();
    // Collected first and closed afterwards: closeNow erases from _peers, which would upset the
    // loop over it.
    std::vector<std::pair<std::uint64_t, const char*>> closing;
    for (auto& [serial, connection] : _peers)
    {
        // Exactly 65536 bytes are still accepted; one more closes the connection.
        if (unacknowledgedBytes(connection.peer) > MAXIMUM_UNACKNOWLEDGED_BYTES)
            closing.emplace_back(serial, "too much data left unacknowledged");
        else if (!connection.admitted && awaitingAnswer.count(serial) == 0 &&
                 now - connection.openedAt >= AUTHENTICATION_DEADLINE_MS)
            closing.emplace_back(serial, "no authentication in time");
    }
    for (const auto& [serial, reason] : closing)
        closeNow(serial, reason);
}

// Expects _hostMutex to be held. An unknown serial is ignored.
void ENetServer::closeNow(std::uint64_t serial, const char* reason)
{
    auto it = _peers.find(serial);
    if (it == _peers.end())
        return;
    _faults.error("[Network] Closed connection {} from {}: {}", serial, addressText(it->second.peer->address),
                  reason);
    // At once: a peer that does not acknowledge would hold a polite close
    // (and its slot) until it timed out.
    setSerial(it->second.peer, 0);
    enet_peer_disconnect_now(it->second.peer, 0);
    // The client itself sits in the registry, which cannot be locked here. The serial is left for
    // reportLostAdmissions to resolve.
    if (it->second.admitted)
        _closedAdmitted.push_back(serial);
    _peers.erase(it);
}

// Handles a message that belongs to no connection. Serial 0 is in no _peers entry, so answers to
// it go nowhere, and an admission is queued at once as lost.
void ENetServer::dispatchUnknown(const std::uint8_t* data, std::size_t size, ILobbyMessageHandler& lobby,
                                 IGameMessageHandler& game)
{
    Client* client = new Client(this, 0);
    beginTemporary(client);
    const bool keep = dispatchPacket(client, data, size, lobby, game);
    endTemporary(client, keep);
}

// Marks the client as lent to a handler. Together with endTemporary it settles who owns the
// object, whatever the handler does with it; there is one such client at a time.
void ENetServer::beginTemporary(Client* client)
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    _temporary = client;
    _temporaryReleased = false;
}

void ENetServer::endTemporary(Client* client, bool keepPending)
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    _temporary = nullptr;
    // Must come before client is used: a handler that released it may have had it deleted, or has
    // taken it over.
    if (_temporaryReleased)
        return;
    if (client->_admitted)
        return; // the registry owns it now
    // Waits here for the lobby's answer until registerClient or releaseClient takes it off the
    // list.
    if (keepPending)
        _pendingClients.push_front(client);
    else
        delete client;
}

// Returns true only when an authentication request reached the lobby, meaning that the client must
// outlive this call. Handlers may release the client, so it is not touched after a handler has
// been called.
bool ENetServer::dispatchPacket(Client* client, const std::uint8_t* data, std::size_t size,
                                ILobbyMessageHandler& lobby, IGameMessageHandler& game)
{
    const std::optional<std::uint8_t> id = getMessageId(data, size);
    if (!id)
    {
        _faults.error("[Network] Dropped a packet of {} bytes without a message id", size);
        return false;
    }
    auto malformed = [&] {
        _faults.error("[Network] Dropped malformed message {} ({} bytes)", static_cast<int>(*id), size);
    };
    // Race messages name the sender by its registered id: a connection that
    // is not admitted has none.
    auto admitted = [&] {
        if (client->_admitted)
            return true;
        _faults.error("[Network] Dropped message {} from a connection that is not admitted",
                      static_cast<int>(*id));
        return false;
    };

    switch (*id)
    {
    case ID_AUTHENTICATION_REQUEST:
    {
        if (client->_admitted)
        {
            _faults.error("[Network] Ignored authentication request of admitted player #{}", client->_id);
            return false;
        }
        // Looked up by serial because each message of an unadmitted connection arrives with a
        // different Client. It comes before parsing, so a repeated request costs little.
        if (hasPendingRequest(client->_serial))
        {
            // One answer at a time per connection: its token check bounds
            // the work and the web requests one connection can cause.
            _faults.error("[Network] Ignored authentication request from connection {}, which awaits an answer",
                          client->_serial);
            return false;
        }
        ProtoPacket::AuthenticationRequest request;
        if (!readMessage(data, size, request).ok)
        {
            malformed();
            return false;
        }
        // The token pointer refers to the local message and ends with this call; it is null if the
        // client sent no token.
        lobby.onAuthenticationRequest(client, request.protocolversion(), request.login(),
                                      request.has_authtoken() ? &request.authtoken() : nullptr);
        return true;
    }
    case ID_BONUS_USED:
        // This message and the ready message have no content to parse, so the admission check is
        // all they need.
        if (admitted())
            game.onUseBonus(client, client->_id);
        return false;
    case ID_SERVER_INFORMATIONS_REQUEST:
        lobby.onServerInformationsRequest(client);
        return false;
    case ID_PLAYER_READY:
        if (admitted())
            game.onPlayerReady(client, client->_id);
        return false;
    case ID_PLAYER_MOVEMENT_UPDATE:
    {
        // Parsed before the admission check, so a broken update is logged as malformed whoever
        // sent it.
        ProtoPacket::PlayerMovementUpdate update;
        if (!readMessage(data, size, update).ok)
        {
            malformed();
            return false;
        }
        if (admitted())
            game.onPlayerMovement(client, client->_id, update.turn_factor(), update.thrust_factor(),
                                  update.brake_factor(), update.pitch_factor());
        return false;
    }
    default:
        _faults.error("[Network] Dropped unhandled message id {}", static_cast<int>(*id));
        return false;
    }
}

// Reports players who left without a disconnect event reaching their client: closed by closeNow,
// cut off by a stop, admitted after their connection had gone, or replaced.
void ENetServer::reportLostAdmissions(ILobbyMessageHandler& lobby)
{
    std::vector<std::uint64_t> closed;
    {
        std::lock_guard<std::mutex> lock(_hostMutex);
        // Taken out under the host lock, which is released before the registry is locked below.
        closed.swap(_closedAdmitted);
    }
    std::vector<Client*> lost;
    std::vector<std::uint32_t> departed;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        // Turns the serials into clients. A serial without one was released or replaced in the
        // meantime and is skipped.
        for (std::uint64_t serial : closed)
        {
            auto it = _clientsBySerial.find(serial);
            if (it != _clientsBySerial.end() &&
                std::find(_lostAdmissions.begin(), _lostAdmissions.end(), it->second) == _lostAdmissions.end())
                _lostAdmissions.push_back(it->second);
        }
        // Swapping empties both lists, so entries that handlers add while this runs are kept for
        // the next call.
        lost.swap(_lostAdmissions);
        departed.swap(_departedIds);
    }
    // For these the client is already deleted and the id is all that is left to report.
    for (std::uint32_t id : departed)
        lobby.onPlayerLeft(id);
    for (Client* client : lost)
    {
        {
            std::lock_guard<std::mutex> lock(_registryMutex);
            auto it = _clientsById.find(client->_id);
            if (it == _clientsById.end() || it->second != client)
                continue; // released meanwhile
        }
        lobby.onPlayerLeft(client->_id);
        removeClient(client);
    }
}

bool ENetServer::Client::isConnected()
{
    return _server->isOpen(_serial);
}

// Stays true after disconnectPeer until receive sees the disconnect event, since the entry is
// removed there.
bool ENetServer::isOpen(std::uint64_t serial)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    return _peers.count(serial) != 0;
}

// Copies the admission into the connection entry, where code holding only the host lock can read
// it. registerClient calls it with the registry locked, which is the allowed order. False means
// that the connection has closed.
bool ENetServer::markAdmitted(std::uint64_t serial)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    auto it = _peers.find(serial);
    if (it == _peers.end())
        return false;
    it->second.admitted = true;
    return true;
}

bool ENetServer::hasPendingRequest(std::uint64_t serial)
{
    // Clients made by dispatchUnknown all share serial 0, so one of them waiting must not block
    // the others.
    if (serial == 0)
        return false;
    std::lock_guard<std::mutex> lock(_registryMutex);
    return std::any_of(_pendingClients.begin(), _pendingClients.end(),
                       [serial](const Client* pending) { return pending->_serial == serial; });
}

// Makes the client a player under this id and keeps both maps one to one: whichever client held
// the id or the connection before is pushed out. Admitting the same client again under the same id
// changes nothing.
void ENetServer::registerClient(Client* client, std::uint32_t id)
{
    std::uint64_t closeSerial = 0;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        // The registry owns it from here, so it must leave the waiting list.
        _pendingClients.remove(client);

        auto byId = _clientsById.find(id);
        if (byId != _clientsById.end() && byId->second != client)
        {
            // The id moves to the new connection; the earlier one can no
            // longer be addressed, so it is closed and its player has left.
            Client* earlier = byId->second;
            Logger::instance().error("[Network] Player #{} admitted again: closing its earlier connection", id);
            // If connection 5 holds player 7 and connection 9 is admitted as 7, client 5 is
            // deleted, 7 is queued as departed and connection 5 is closed below. The serial is
            // kept because the object is about to go.
            closeSerial = earlier->_serial;
            forgetClient(earlier);
            delete earlier;
            _departedIds.push_back(id);
        }
        // The same client admitted under another id: its old id must not go on pointing at it.
        if (client->_admitted && client->_id != id)
        {
            auto own = _clientsById.find(client->_id);
            if (own != _clientsById.end() && own->second == client)
                _clientsById.erase(own);
        }
        auto bySerial = _clientsBySerial.find(client->_serial);
        if (bySerial != _clientsBySerial.end() && bySerial->second != client)
        {
            // One connection carries one player: the earlier one has left.
            Client* earlier = bySerial->second;
            // Only the serial entry goes; the id entry stays so that reportLostAdmissions can
            // still find and report the earlier player.
            _clientsBySerial.erase(bySerial);
            _lostAdmissions.push_back(earlier);
        }

        client->_id = id;
        client->_admitted = true;
        _clientsBySerial[client->_serial] = client;
        _clientsById[id] = client;
        // The connection may have closed while the token was being checked.
        if (!markAdmitted(client->_serial))
            _lostAdmissions.push_back(client); // reported by the next receive
    }
    // If both players used the same connection it has to stay open, because the new one is on it.
    if (closeSerial != 0 && closeSerial != client->_serial)
        disconnectPeer(closeSerial);
}

// Takes the client out of each list without deleting it. The caller must hold _registryMutex.
void ENetServer::forgetClient(Client* client)
{
    auto bySerial = _clientsBySerial.find(client->_serial);
    // The serial or the id may belong to another client by now, so an entry is erased only if it
    // points to this one.
    if (bySerial != _clientsBySerial.end() && bySerial->second == client)
        _clientsBySerial.erase(bySerial);
    auto byId = _clientsById.find(client->_id);
    if (byId != _clientsById.end() && byId->second == client)
        _clientsById.erase(byId);
    _pendingClients.remove(client);
    _lostAdmissions.erase(std::remove(_lostAdmissions.begin(), _lostAdmissions.end(), client), _lostAdmissions.end());
}

void ENetServer::removeClient(Client* client)
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    forgetClient(client);
    delete client;
}

// Finds admitted clients only; a waiting one is not in this map.
ENetServer::Client* ENetServer::findBySerial(std::uint64_t serial)
{
    std::lock_guard<std::mutex> lock(_registryMutex);
    auto it = _clientsBySerial.find(serial);
    return it == _clientsBySerial.end() ? nullptr : it->second;
}

// Ends the server's claim on a client. Without destroy it only leaves the waiting list and a
// registered player stays registered; with destroy it is removed everywhere and deleted. Null is
// accepted.
void ENetServer::releaseClient(Network::Server::Client* base, bool destroy)
{
    Client* client = static_cast<Client*>(base);
    if (!client)
        return;
    std::lock_guard<std::mutex> lock(_registryMutex);
    _pendingClients.remove(client);
    // Tells endTemporary to leave the object alone, since it may be gone by then.
    if (client == _temporary)
        _temporaryReleased = true;
    if (!destroy)
        return;
    auto registered = _clientsBySerial.find(client->_serial);
    // Comparing the pointer matters, because the connection may have passed to another client,
    // which must not be disconnected.
    if (client->_admitted && registered != _clientsBySerial.end() && registered->second == client)
    {
        // A player whose client goes must not stay behind without one: its
        // connection closes and it is reported as left.
        _departedIds.push_back(client->_id);
        // Locks the host while the registry is locked, which is the allowed order. The disconnect
        // event later finds no client, so the departure is reported once, through the queued id.
        disconnectPeer(client->_serial);
    }
    forgetClient(client);
    delete client;
}

// ---------------------------------------------------------------- sending

void ENetServer::sendTo(std::uint64_t serial, const std::vector<std::uint8_t>& bytes, Reliability reliability)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    if (!_host)
        return;
    auto it = _peers.find(serial);
    // After disconnectPeer the entry is still there but the state has changed, so nothing is
    // queued behind the closing notice.
    if (it == _peers.end() || it->second.peer->state != ENET_PEER_STATE_CONNECTED)
        return; // the connection has closed
    // Reliable and ReliableOrdered are treated alike: ENet keeps the order of reliable packets
    // within a channel.
    const bool reliable = reliability != Reliability::Unreliable;
    ENetPacket* packet = makePacket(bytes, reliable);
    if (!packet)
        return;
    if (enet_peer_send(it->second.peer, reliable ? CHANNEL_RELIABLE : CHANNEL_UNRELIABLE, packet) < 0)
    {
        Logger::instance().error("[Network] Could not send a message of {} bytes", bytes.size());
        enet_packet_destroy(packet);
        return;
    }
    if (!_deferredFlush)
        enet_host_flush(_host);
}

void ENetServer::sendToAll(const std::vector<std::uint8_t>& bytes, Reliability reliability, std::uint64_t excluded)
{
    // Game messages are for admitted players only: a connection still waiting
    // for (or refused) admission must not learn the lobby or the race, nor add
    // players it will be told about again when it is admitted.
    std::vector<std::uint64_t> admitted;
    {
        // The serials are copied so that the registry is free again before the host is locked. A
        // connection that closes in between is skipped below.
        std::lock_guard<std::mutex> lock(_registryMutex);
        admitted.reserve(_clientsBySerial.size());
        for (const auto& [serial, client] : _clientsBySerial)
            if (client->_admitted && serial != excluded)
                admitted.push_back(serial);
    }

    std::lock_guard<std::mutex> lock(_hostMutex);
    if (!_host || admitted.empty())
        return;
    const bool reliable = reliability != Reliability::Unreliable;
    // One packet is shared by all receivers; ENet counts a reference for each peer that takes it.
    ENetPacket* packet = makePacket(bytes, reliable);
    if (!packet)
        return;
    for (std::uint64_t serial : admitted)
    {
        auto found = _peers.find(serial);
        if (found == _peers.end())
            continue;
        ENetPeer* peer = found->second.peer;
        if (peer->state != ENET_PEER_STATE_CONNECTED)
            continue;
        // The packet is not destroyed on a failure, because other peers may already hold it.
        if (enet_peer_send(peer, reliable ? CHANNEL_RELIABLE : CHANNEL_UNRELIABLE, packet) < 0)
            Logger::instance().error("[Network] Could not send a message of {} bytes", bytes.size());
    }
    // Nobody took it, so it is still ours. This has to come before the flush, which may send and
    // free an unreliable packet.
    if (packet->referenceCount == 0)
        enet_packet_destroy(packet);
    if (!_deferredFlush)
        enet_host_flush(_host);
}

// Lets queued messages go first and leaves the entry in _peers; receive removes it on the
// disconnect event. Unknown and closed serials are ignored.
void ENetServer::disconnectPeer(std::uint64_t serial)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    if (!_host)
        return;
    auto it = _peers.find(serial);
    if (it == _peers.end())
        return;
    enet_peer_disconnect_later(it->second.peer, 0);
    if (!_deferredFlush)
        enet_host_flush(_host);
}

// ENet's running estimate of the round trip in milliseconds, or 0 for a connection that is not
// open.
unsigned ENetServer::pingOf(std::uint64_t serial)
{
    std::lock_guard<std::mutex> lock(_hostMutex);
    auto it = _peers.find(serial);
    if (!_host || it == _peers.end())
        return 0;
    return it->second.peer->roundTripTime;
}

// Closes only the connection. The disconnect event then leads receive to report the player as left
// and to remove the client; an unknown id does nothing.
void ENetServer::kickPlayer(std::uint32_t id)
{
    std::uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        auto it = _clientsById.find(id);
        if (it == _clientsById.end())
            return;
        serial = it->second->_serial;
    }
    disconnectPeer(serial);
}

void ENetServer::sendPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                                        const Network::MovementFactor& factors)
{
    Logger::instance().debug("[Network] Send player informations");
    // Stays 0 if no client has this id; the state is then still sent, with a ping of 0.
    std::uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        auto it = _clientsById.find(id);
        if (it != _clientsById.end())
            serial = it->second->_serial;
    }
    ProtoPacket::PlayerInformations informations;
    informations.set_id(id);
    informations.set_rank(rank);
    informations.set_ping(serial != 0 ? pingOf(serial) : 0);
    toVector3f(movement.coord, informations.mutable_position()->mutable_coord());
    toQuaternion(movement.orientation, informations.mutable_position()->mutable_orientation());
    toVector3f(movement.speed, informations.mutable_speed());
    informations.set_turn_factor(factors.turn);
    informations.set_thrust_factor(factors.thrust);
    informations.set_brake_factor(factors.brake);
    // Unreliable, so a lost update is not sent again. It goes to all admitted players, the one it
    // describes included.
    sendToAll(writeMessage(ID_PLAYER_INFORMATIONS, informations, true), Reliability::Unreliable);
}

void ENetServer::sendGameStarted(int seed)
{
    Logger::instance().trace("[Network] Send tgame started with seed {}", seed);
    ProtoPacket::GameStarted started;
    started.set_seed(seed);
    sendToAll(writeMessage(ID_GAME_STARTED, started, false), Reliability::Reliable);
}

// Leaves out the new player, who gets its id and the player list with the authentication answer.
// If the id has no client, excluded stays 0 and no open connection is skipped.
void ENetServer::broadcastPlayerJoined(std::uint32_t id, const std::string& name)
{
    Logger::instance().trace("[Network] Send player joined {} (#{})", name, id);
    std::uint64_t excluded = 0;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        auto it = _clientsById.find(id);
        if (it != _clientsById.end())
            excluded = it->second->_serial;
    }
    ProtoPacket::ServerEvent event;
    event.set_type(ProtoPacket::ServerEvent::TYPE_PLAYER_JOINED);
    event.set_i_data(id);
    event.set_s_data(name);
    sendToAll(writeMessage(ID_SERVER_EVENT, event, false), Reliability::ReliableOrdered, excluded);
}

// When receive reports a disconnection the leaving player is still registered, but its connection
// entry is gone, so sendToAll passes over it.
void ENetServer::broadcastPlayerLeft(std::uint32_t id)
{
    Logger::instance().trace("[Network] Send player left #{}", id);
    sendToAll(serverEvent(ProtoPacket::ServerEvent::TYPE_PLAYER_LEFT, id), Reliability::ReliableOrdered);
}

void ENetServer::sendTimeBeforeGameStart(std::uint32_t seconds)
{
    Logger::instance().trace("[Network] Send time before game start: {} seconds", seconds);
    sendToAll(serverEvent(ProtoPacket::ServerEvent::TYPE_GAME_START_COUNTDOWN, seconds), Reliability::Reliable);
}

void ENetServer::sendTimeBeforeGameEnd(std::uint32_t seconds)
{
    Logger::instance().trace("[Network] Send time before game end: {} seconds", seconds);
    sendToAll(serverEvent(ProtoPacket::ServerEvent::TYPE_GAME_END_COUNTDOWN, seconds), Reliability::Reliable);
}

// The client hands this countdown to its game handler, while the start and end countdowns go to
// its lobby handler.
void ENetServer::sendWarmUpTime(std::uint32_t seconds)
{
    Logger::instance().trace("[Network] Send warmup time of {} seconds", seconds);
    sendToAll(serverEvent(ProtoPacket::ServerEvent::TYPE_WARMUP_COUNTDOWN, seconds), Reliability::Reliable);
}

void ENetServer::sendBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                                  std::uint32_t chunkId)
{
    Logger::instance().trace("[Network] Send bonus {} created with action {}", id, effect);
    ProtoPacket::BonusCreated created;
    created.set_id(id);
    created.set_effect(effect);
    fillPosition(position, created.mutable_position());
    created.set_chunk_id(chunkId);
    sendToAll(writeMessage(ID_BONUS_CREATED, created, false), Reliability::Reliable);
}

void ENetServer::sendBonusTaken(std::uint32_t bonusId, std::uint32_t playerId)
{
    Logger::instance().trace("[Network] Send bonus {} taken by player {}", bonusId, playerId);
    ProtoPacket::BonusTaken taken;
    taken.set_bonus_id(bonusId);
    taken.set_player_id(playerId);
    sendToAll(writeMessage(ID_BONUS_TAKEN, taken, false), Reliability::Reliable);
}

// Shares its message id with the client's request to use a bonus: that one is the bare id, this
// one names the bonus and the player.
void ENetServer::sendBonusUsed(std::uint32_t bonusId, std::uint32_t playerId)
{
    Logger::instance().trace("[Network] Send bonus {} used by player {}", bonusId, playerId);
    ProtoPacket::BonusUsed used;
    used.set_bonus_id(bonusId);
    used.set_player_id(playerId);
    sendToAll(writeMessage(ID_BONUS_USED, used, false), Reliability::Reliable);
}

void ENetServer::sendMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId)
{
    Logger::instance().trace("[Network] Send mine {} spawned", id);
    ProtoPacket::MineSpawned spawned;
    spawned.set_id(id);
    fillPosition(position, spawned.mutable_position());
    spawned.set_chunk_id(chunkId);
    sendToAll(writeMessage(ID_MINE_SPAWNED, spawned, false), Reliability::Reliable);
}

void ENetServer::sendMineCollision(std::uint32_t mineId, std::uint32_t playerId)
{
    Logger::instance().trace("[Network] Send collision between mine {} and player {}", mineId, playerId);
    ProtoPacket::MineCollision collision;
    collision.set_mine_id(mineId);
    collision.set_player_id(playerId);
    sendToAll(writeMessage(ID_MINE_COLLISION, collision, false), Reliability::Reliable);
}

// Reaches the fallen player as well, since nobody is excluded.
void ENetServer::sendPlayerFallen(std::uint32_t playerId)
{
    Logger::instance().trace("[Network] Send player has fallen {}", playerId);
    ProtoPacket::PlayerFallen fallen;
    fallen.set_player_id(playerId);
    sendToAll(writeMessage(ID_PLAYER_FALLEN, fallen, false), Reliability::Reliable);
}

} // namespace ENet
} // namespace Network

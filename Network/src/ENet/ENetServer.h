#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ENet/FaultLog.h"
#include "ENet/TokenBucket.h"
#include "Server.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace Network {
namespace ENet {

// Network::Server over one ENet host. ENet reuses its peer slots, so every
// connection gets a serial of its own (kept in the peer's data); a Client
// whose serial no longer matches its peer refers to a closed connection and
// sends nothing. One mutex guards the host, another the registry; neither is
// held while a handler runs.
//
// No single remote host can fill the connection slots or load the loop:
// connection requests from an address with several connections awaiting
// admission are dropped, handshakes and unauthenticated connections time
// out, every peer's incoming bytes and server-information requests have a
// budget, and a peer that leaves too much unacknowledged is disconnected.
// Whenever the transport closes an admitted player's connection, the next
// receive reports the player as left.
class ENetServer : public Network::Server
{
public:
    class Client : public Network::Server::Client
    {
    public:
        Client(ENetServer* server, std::uint64_t serial);
        ~Client() override {}

        unsigned getPing() override;
        void disconnect() override;
        void sendAuthSuccess(std::uint32_t id, const std::map<std::uint32_t, std::string>& players) override;
        void sendAuthError(const int& code) override;
        void sendServerInformations(const std::string& protocolVersion, const std::string& name,
                                    const std::string& motd, std::uint32_t maxPlayerCount, bool inGame,
                                    bool authRequired, const std::vector<std::string>& playerNames) override;
        void sendTimeBeforeGameStart(std::uint32_t seconds) override;

        // False once the connection has closed (for a pending client whose
        // answer is still being decided).
        bool isConnected();
        std::uint32_t getId() const { return _id; }

    private:
        friend class ENetServer;

        ENetServer* _server;
        std::uint64_t _serial;
        std::uint32_t _id = 0;
        bool _admitted = false;
    };

    ENetServer();
    ~ENetServer() override;

    ENetServer(const ENetServer&) = delete;
    ENetServer& operator=(const ENetServer&) = delete;

    bool start(std::uint16_t port, std::uint16_t maxPlayers) override;
    void stop() override;
    void receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game) override;
    void kickPlayer(std::uint32_t id) override;
    void sendPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                                const Network::MovementFactor& factors) override;
    void sendGameStarted(int seed) override;
    void broadcastPlayerJoined(std::uint32_t id, const std::string& name) override;
    void broadcastPlayerLeft(std::uint32_t id) override;
    void sendTimeBeforeGameStart(std::uint32_t seconds) override;
    void sendTimeBeforeGameEnd(std::uint32_t seconds) override;
    void sendWarmUpTime(std::uint32_t seconds) override;
    void sendBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                          std::uint32_t chunkId) override;
    void sendBonusTaken(std::uint32_t bonusId, std::uint32_t playerId) override;
    void sendBonusUsed(std::uint32_t bonusId, std::uint32_t playerId) override;
    void sendMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId) override;
    void sendMineCollision(std::uint32_t mineId, std::uint32_t playerId) override;
    void sendPlayerFallen(std::uint32_t playerId) override;
    void releaseClient(Network::Server::Client* client, bool destroy) override;

    // The bound UDP port (the real one when started on port 0), 0 when stopped.
    std::uint16_t getPort();

    // With deferred flushing, sends only queue their messages until flush():
    // a loop that flushes once per pass sends all the messages one client gets
    // in that pass in one datagram.
    void setDeferredFlush(bool deferred);
    void flush();
    std::size_t registeredCount();
    std::size_t pendingCount();

    // Handles one received packet as if it came from a connection that is
    // neither admitted nor pending. The packet bytes stay the caller's.
    void dispatchUnknown(const std::uint8_t* data, std::size_t size, ILobbyMessageHandler& lobby,
                         IGameMessageHandler& game);

private:
    enum class Reliability
    {
        Unreliable,
        Reliable,
        ReliableOrdered,
    };

    // One open connection.
    struct Connection
    {
        _ENetPeer* peer;
        std::uint64_t openedAt;
        bool admitted;
        detail::TokenBucket informations;
    };
    // The receive budget of one peer slot, for the connection that holds it.
    struct SlotBudget
    {
        std::uint32_t connectId = 0;
        detail::TokenBucket bytes{0, 0, 0};
    };

    static int interceptDatagram(_ENetHost* host, _ENetEvent* event);
    // False when the datagram the host has just received is to be dropped.
    bool screenDatagram(_ENetHost* host);
    std::size_t unadmittedFrom(std::uint32_t address);
    // Closes overdue and overloaded connections (once per receive).
    void superviseConnections();
    // Host lock held.
    void closeNow(std::uint64_t serial, const char* reason);
    bool hasPendingRequest(std::uint64_t serial);
    // False when the connection has closed.
    bool markAdmitted(std::uint64_t serial);

    void registerClient(Client* client, std::uint32_t id);
    void removeClient(Client* client);
    Client* findBySerial(std::uint64_t serial);

    void sendTo(std::uint64_t serial, const std::vector<std::uint8_t>& bytes, Reliability reliability);
    // To every admitted player's open connection but the one with serial
    // `excluded` (0: none).
    void sendToAll(const std::vector<std::uint8_t>& bytes, Reliability reliability, std::uint64_t excluded = 0);
    void disconnectPeer(std::uint64_t serial);
    unsigned pingOf(std::uint64_t serial);
    bool isOpen(std::uint64_t serial);

    // Returns whether a temporary client is to be kept as pending.
    bool dispatchPacket(Client* client, const std::uint8_t* data, std::size_t size, ILobbyMessageHandler& lobby,
                        IGameMessageHandler& game);
    void beginTemporary(Client* client);
    void endTemporary(Client* client, bool keepPending);
    void reportLostAdmissions(ILobbyMessageHandler& lobby);
    bool closeHost(); // false when there was none
    void forgetClient(Client* client); // registry lock held

    // Lock order: registry before host, never the reverse.
    std::mutex _hostMutex;
    _ENetHost* _host = nullptr;
    std::size_t _connectionLimit = 0;
    bool _deferredFlush = false; // guarded by _hostMutex
    std::unordered_map<std::uint64_t, Connection> _peers; // open connections by serial
    std::vector<SlotBudget> _slots;                        // by peer slot
    std::uint64_t _nextSerial = 0;
    std::vector<std::uint64_t> _closedAdmitted; // closed by the transport, not yet reported

    std::mutex _registryMutex;
    std::map<std::uint64_t, Client*> _clientsBySerial; // owns the registered clients
    std::unordered_map<std::uint32_t, Client*> _clientsById;
    std::list<Client*> _pendingClients; // owned, newest first
    std::vector<Client*> _lostAdmissions; // admitted after their connection had closed
    std::vector<std::uint32_t> _departedIds; // players whose client is already gone

    // The temporary client of the packet being dispatched, and whether a
    // handler released it during the call (registry lock).
    Client* _temporary = nullptr;
    bool _temporaryReleased = false;

    detail::FaultLog _faults;
};

} // namespace ENet
} // namespace Network

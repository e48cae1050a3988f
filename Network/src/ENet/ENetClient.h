#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Client.h"
#include "ENet/FaultLog.h"

struct _ENetHost;
struct _ENetPeer;

namespace Network {
namespace ENet {

// Network::Client over one ENet host with one peer. The host is guarded by
// one mutex, so sends from the main thread may run while the network thread
// receives; the mutex is never held while a handler runs.
class ENetClient : public Network::Client
{
public:
    // 12 attempts of 500 ms before a connection attempt is given up.
    static constexpr std::uint32_t CONNECT_TIMEOUT_MS = 12 * 500;

    ENetClient();
    ~ENetClient() override;

    ENetClient(const ENetClient&) = delete;
    ENetClient& operator=(const ENetClient&) = delete;

    bool connect(const std::string& host, std::uint16_t port) override;
    void disconnect() override;
    void receive(ILobbyMessageHandler& lobby, IGameMessageHandler& game) override;
    void requestServerInformations() override;
    void authenticateWithToken(const std::string& login, const std::string& token) override;
    void authenticate(const std::string& login) override;
    void sendMovement(float turn, float thrust, float brake, float pitch) override;
    void useBonus() override;
    void sendReady() override;

    // Sends raw bytes as they stand, outside the protocol's own messages
    // (tests use it to play a misbehaving client).
    void sendRaw(const std::vector<std::uint8_t>& bytes, bool reliable);

    // Turns one received packet into its handler call (receive does this for
    // every packet; the fuzz target calls it directly).
    void dispatch(const std::uint8_t* data, std::size_t size, ILobbyMessageHandler& lobby,
                  IGameMessageHandler& game);

private:
    void send(const std::vector<std::uint8_t>& bytes, bool reliable);

    std::mutex _mutex;
    _ENetHost* _host = nullptr;
    _ENetPeer* _peer = nullptr;
    bool _connecting = false;
    bool _connected = false;
    std::uint64_t _deadline = 0;
    detail::FaultLog _faults;
};

} // namespace ENet
} // namespace Network

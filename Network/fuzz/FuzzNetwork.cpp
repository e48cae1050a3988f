// libFuzzer target over the frame reader and the server's packet dispatch.
//   CXX=clang++ cmake -DKORVANE_FUZZ=ON -B build-fuzz && cmake --build build-fuzz --target fuzz_network
//   build-fuzz/bin/fuzz_network -max_total_time=300 Network/fuzz/corpus

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <spdlog/spdlog.h>

#include "ENet/ENetServer.h"
#include "Logger/Logger.h"
#include "Packets.pb.h"
#include "Protocol.h"

namespace {

using Client = Network::Server::Client;

// Answers the way the server's lobby can: admit, refuse or leave pending,
// chosen by the login, so every path of the transport gets exercised.
class Lobby : public Network::Server::ILobbyMessageHandler
{
public:
    Network::Server* server = nullptr;
    std::vector<Client*> pending;

    void onNewConnection(Client* client) override { client->disconnect(); }
    void onPlayerLeft(std::uint32_t) override {}
    void onServerInformationsRequest(Client* client) override
    {
        client->sendServerInformations(Network::PROTOCOL_VERSION, "fuzz", "", 4, false, false, {"a"});
    }
    void onAuthenticationRequest(Client* client, const std::string& protocolVersion, const std::string& login,
                                 const std::string* token) override
    {
        const std::uint32_t id = static_cast<std::uint32_t>(std::hash<std::string>()(login));
        const int choice = login.empty() ? 0 : login[0] % 4;
        if (choice == 0)
        {
            client->sendAuthSuccess(id, {{1, protocolVersion}});
            server->broadcastPlayerJoined(id, login);
        }
        else if (choice == 1)
        {
            client->sendAuthError(token ? static_cast<int>(token->size()) - 2 : 9);
            server->releaseClient(client, true);
        }
        else if (choice == 2)
            pending.push_back(client);
        else
            server->releaseClient(client, true);
    }
};

class Game : public Network::Server::IGameMessageHandler
{
public:
    void onPlayerReady(Client*, std::uint32_t) override {}
    void onPlayerMovement(Client*, std::uint32_t, float, float, float, float) override {}
    void onUseBonus(Client* client, std::uint32_t) override { client->getPing(); }
};

template <typename Message>
void readAs(const std::uint8_t* data, std::size_t size)
{
    Message message;
    Network::ENet::readMessage(data, size, message);
    // A message read back must frame again without loss of what was read.
    if (message.IsInitialized())
        Network::ENet::writeMessage(Network::ID_PLAYER_FALLEN, message, true);
}

struct State
{
    State()
    {
        setenv("XDG_DATA_HOME", "/tmp/korvane-fuzz", 0);
        logger = std::make_unique<Logger>("fuzz", "KorvaneFuzz");
        spdlog::set_level(spdlog::level::off);
        google::protobuf::SetLogHandler(nullptr);
        lobby.server = &server;
    }
    std::unique_ptr<Logger> logger;
    Network::ENet::ENetServer server;
    Lobby lobby;
    Game game;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static State state;

    Network::ENet::getMessageId(data, size);
    readAs<ProtoPacket::AuthenticationRequest>(data, size);
    readAs<ProtoPacket::AuthenticationResponse>(data, size);
    readAs<ProtoPacket::ServerEvent>(data, size);
    readAs<ProtoPacket::ServerInformations>(data, size);
    readAs<ProtoPacket::PlayerInformations>(data, size);
    readAs<ProtoPacket::PlayerMovementUpdate>(data, size);
    readAs<ProtoPacket::BonusCreated>(data, size);
    readAs<ProtoPacket::MineSpawned>(data, size);
    readAs<ProtoPacket::GameStarted>(data, size);

    state.server.dispatchUnknown(data, size, state.lobby, state.game);
    // Admitted clients whose connection is gone leave at the next receive;
    // pending ones are refused, so nothing piles up between inputs.
    state.server.receive(state.lobby, state.game);
    for (Client* client : state.lobby.pending)
        state.server.releaseClient(client, true);
    state.lobby.pending.clear();
    return 0;
}

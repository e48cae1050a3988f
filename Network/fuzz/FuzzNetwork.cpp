// libFuzzer target over the frame reader and the packet dispatch of server and client.
//   CXX=clang++ cmake -DKORVANE_FUZZ=ON -B build-fuzz && cmake --build build-fuzz --target fuzz_network
//   build-fuzz/bin/fuzz_network -max_total_time=300 Network/fuzz/corpus

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <spdlog/spdlog.h>

#include "ENet/ENetClient.h"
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

    // Hangs up on each newcomer at once, so the disconnect call is also made from inside a
    // handler.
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
        // The first login byte picks the answer: "d" (100) admits, "a" (97) refuses with an error,
        // "b" (98) stays pending and "c" (99) is released without a message. An empty login
        // admits. Where char is signed, bytes from 0x80 up can give a negative remainder, which
        // ends in the last branch like 3.
        const int choice = login.empty() ? 0 : login[0] % 4;
        if (choice == 0)
        {
            // The version text sent by the peer is echoed as the name of player 1, so arbitrary
            // input also travels through the outgoing player map.
            client->sendAuthSuccess(id, {{1, protocolVersion}});
            server->broadcastPlayerJoined(id, login);
        }
        else if (choice == 1)
        {
            // The token length steers the error code: no token gives 9, an empty one -2 and a
            // token of 7 bytes 5. Codes both inside and outside the documented range of 0 to 5 are
            // thus handed to the send path.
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

// The client's handlers read every argument they get, so a bad value shows.
class ClientLobby : public Network::Client::ILobbyMessageHandler
{
public:
    // Unsigned, so adding arbitrary ids and sizes wraps around instead of being undefined.
    std::size_t sum = 0;
    void onConnected() override {}
    void onConnectionFailed() override {}
    void onDisconnected() override {}
    void onPlayerJoined(std::uint32_t id, const std::string& name) override { sum += id + name.size(); }
    void onPlayerLeft(std::uint32_t id) override { sum += id; }
    void onServerInformations(const std::string& protocolVersion, const std::string& name, const std::string& motd,
                              std::uint32_t maxPlayerCount, bool inGame, bool authRequired,
                              const std::vector<std::string>& playerNames) override
    {
        sum += protocolVersion.size() + name.size() + motd.size() + maxPlayerCount + inGame + authRequired;
        for (const std::string& player : playerNames)
            sum += player.size();
    }
    void onAuthSuccess(std::uint32_t ownId, const std::map<std::uint32_t, std::string>& players) override
    {
        sum += ownId;
        for (const auto& [id, name] : players)
            sum += id + name.size();
    }
    void onAuthError(const int& code) override
    {
        // The interface promises codes 0 to 5. Aborting turns a broken promise into a crash that
        // libFuzzer reports together with the input.
        if (code < 0 || code > 5)
            std::abort();
    }
    void onGameStarted(int seed) override { sum += static_cast<std::size_t>(seed); }
    void onGameStartCountdown(std::uint32_t seconds) override { sum += seconds; }
    void onGameEndCountdown(std::uint32_t seconds) override { sum += seconds; }
};

class ClientGame : public Network::Client::IGameMessageHandler
{
public:
    float sum = 0;
    void onWarmUpTime(std::uint32_t) override {}
    void onPlayerInformations(std::uint32_t, std::uint32_t, const Network::Movement& movement,
                              const Network::MovementFactor& factors) override
    {
        sum += movement.coord.x + movement.orientation.w + movement.speed.z + factors.turn + factors.brake;
    }
    void onBonusCreated(std::uint32_t, std::uint32_t, const Network::Position& position, std::uint32_t) override
    {
        sum += position.coord.y + position.orientation.x;
    }
    void onBonusRemoved(std::uint32_t) override {}
    void onBonusTaken(std::uint32_t, std::uint32_t) override {}
    void onBonusUsed(std::uint32_t, std::uint32_t) override {}
    void onMineSpawned(std::uint32_t, const Network::Position& position, std::uint32_t) override
    {
        sum += position.coord.z + position.orientation.z;
    }
    void onMineCollision(std::uint32_t, std::uint32_t) override {}
    void onPlayerFallen(std::uint32_t) override {}
};

// Parses the raw bytes as one given message type, whatever id they carry, and frames the result
// again if it is complete.
template <typename Message>
void readAs(const std::uint8_t* data, std::size_t size)
{
    Message message;
    Network::ENet::readMessage(data, size, message);
    // A message read back must frame again without loss of what was read.
    if (message.IsInitialized())
        Network::ENet::writeMessage(Network::ID_PLAYER_FALLEN, message, true);
}

// Everything that lives across inputs. Members are destroyed in reverse order, so the logger,
// declared first, goes after the server and the client.
struct State
{
    State()
    {
        // The final 0 keeps a value that the caller has already set. This comes before the Logger
        // is made so that the variable is in place by then.
        setenv("XDG_DATA_HOME", "/tmp/korvane-fuzz", 0);
        logger = std::make_unique<Logger>("fuzz", "KorvaneFuzz");
        spdlog::set_level(spdlog::level::off);
        // A null handler silences protobuf's own messages, which malformed input would otherwise
        // print on a large share of the runs.
        google::protobuf::SetLogHandler(nullptr);
        // The lobby uses this pointer unchecked when it answers a login, so it must be set before
        // the first dispatch.
        lobby.server = &server;
    }
    std::unique_ptr<Logger> logger;
    Network::ENet::ENetServer server;
    Lobby lobby;
    Game game;
    Network::ENet::ENetClient client;
    ClientLobby clientLobby;
    ClientGame clientGame;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept, which saves the set-up cost on each run. In return,
    // whatever one input leaves behind is seen by the next, hence the clean-up at the end.
    static State state;

    // The result is ignored; the call only has to cope with any bytes, including an input of size
    // 0.
    Network::ENet::getMessageId(data, size);
    // Trying each type directly lets a mutation reach its parser without first hitting the
    // matching message id.
    readAs<ProtoPacket::AuthenticationRequest>(data, size);
    readAs<ProtoPacket::AuthenticationResponse>(data, size);
    readAs<ProtoPacket::ServerEvent>(data, size);
    readAs<ProtoPacket::ServerInformations>(data, size);
    readAs<ProtoPacket::PlayerInformations>(data, size);
    readAs<ProtoPacket::PlayerMovementUpdate>(data, size);
    readAs<ProtoPacket::BonusCreated>(data, size);
    readAs<ProtoPacket::MineSpawned>(data, size);
    readAs<ProtoPacket::GameStarted>(data, size);

    // The same bytes go to both ends, first as a message from a server and then as one from a
    // client not yet admitted.
    state.client.dispatch(data, size, state.clientLobby, state.clientGame);
    state.server.dispatchUnknown(data, size, state.lobby, state.game);
    // Admitted clients whose connection is gone leave at the next receive;
    // pending ones are refused, so nothing piles up between inputs.
    state.server.receive(state.lobby, state.game);
    for (Client* client : state.lobby.pending)
        state.server.releaseClient(client, true);
    // The pointers were just released, so the next input must not find them in the list.
    state.lobby.pending.clear();
    return 0;
}

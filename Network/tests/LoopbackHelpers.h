/*
 * Writes every handler call of both ends down as a line of text, so that a test can wait for an
 * exact line and compare it. The fixture starts a server on a free port, and connect() adds a
 * client that has its own pair of recorders. Messages reach the handlers when a test pumps: the
 * server receives first, then each client in turn. Admission runs through a hook on the server's
 * lobby recorder, which either answers a login at once or keeps its client for the test to decide
 * later. Lines pile up until cleared, so waiting for a repeated event means comparing counts.
 */
#pragma once

// Recording handlers and a loopback fixture: one real ENetServer and any
// number of real ENetClient connections on 127.0.0.1, pumped by the test.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "ENet/ENetClient.h"
#include "ENet/ENetServer.h"

namespace LoopbackTest {

// Handler calls written down as text, e.g. "auth 20150806 bob -".
class Recorder
{
public:
    void add(std::string call)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back(std::move(call));
    }
    // Matches the whole line: "left 5" is not found in "left 50", and a line that ends in a space
    // must be asked for with that space.
    bool has(const std::string& call) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::find(_calls.begin(), _calls.end(), call) != _calls.end();
    }
    // Counts by prefix: "left" counts the leaving of any player, and "left 1" would count "left
    // 12" as well. End the prefix with a space where that matters, as in "auth ".
    std::size_t count(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::count_if(_calls.begin(), _calls.end(),
                             [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
    }
    // Returns a copy, so iterators into the result stay valid while further calls are recorded.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.clear();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
};

// Whole numbers print without a decimal point: (1, 2, 2.5) becomes "(1 2 2.5)". Expected lines in
// the tests must be spelled this way.
inline std::string show(const glm::vec3& v)
{
    return fmt::format("({} {} {})", v.x, v.y, v.z);
}

// Puts w first, the same order as the arguments of the glm::quat constructor in the tests.
inline std::string show(const glm::quat& q)
{
    return fmt::format("[{} {} {} {}]", q.w, q.x, q.y, q.z);
}

// Records each call and then runs the matching hook if one is set. Without a hook a request is
// just written down and stays unanswered.
class ServerLobby : public Network::Server::ILobbyMessageHandler, public Recorder
{
public:
    using Client = Network::Server::Client;
    // Both hooks run inside server.receive(), so they can answer the client on the spot. A test
    // may replace them between two pumps.
    std::function<void(Client*)> connected;
    std::function<void(Client*, const std::string&, const std::string&, const std::string*)> authenticate;

    void onNewConnection(Client* client) override
    {
        add("new");
        if (connected)
            connected(client);
    }
    void onPlayerLeft(std::uint32_t id) override { add(fmt::format("left {}", id)); }
    void onServerInformationsRequest(Client*) override { add("info request"); }
    void onAuthenticationRequest(Client* client, const std::string& protocolVersion, const std::string& login,
                                 const std::string* token) override
    {
        // A missing token arrives as a null pointer and is written as "-", which gives "auth
        // 20150806 bob -".
        add(fmt::format("auth {} {} {}", protocolVersion, login, token ? *token : std::string("-")));
        if (authenticate)
            authenticate(client, protocolVersion, login, token);
    }
};

// The ids in these lines are the ones the server gave at admission, so "ready 42" also shows which
// player a connection was matched to.
class ServerGame : public Network::Server::IGameMessageHandler, public Recorder
{
public:
    using Client = Network::Server::Client;
    void onPlayerReady(Client*, std::uint32_t id) override { add(fmt::format("ready {}", id)); }
    void onPlayerMovement(Client*, std::uint32_t id, float turn, float thrust, float brake, float pitch) override
    {
        add(fmt::format("move {} {} {} {} {}", id, turn, thrust, brake, pitch));
    }
    void onUseBonus(Client*, std::uint32_t id) override { add(fmt::format("bonus {}", id)); }
};

class ClientLobby : public Network::Client::ILobbyMessageHandler, public Recorder
{
public:
    void onConnected() override { add("connected"); }
    void onConnectionFailed() override { add("failed"); }
    void onDisconnected() override { add("disconnected"); }
    void onPlayerJoined(std::uint32_t id, const std::string& name) override
    {
        add(fmt::format("joined {} {}", id, name));
    }
    void onPlayerLeft(std::uint32_t id) override { add(fmt::format("left {}", id)); }
    void onServerInformations(const std::string& protocolVersion, const std::string& name, const std::string& motd,
                              std::uint32_t maxPlayerCount, bool inGame, bool authRequired,
                              const std::vector<std::string>& playerNames) override
    {
        // The quotes keep an empty motd visible, and flags print as true or false. Without player
        // names the line ends in a space: "info x Open 'hello' 2 false true ".
        add(fmt::format("info {} {} '{}' {} {} {} {}", protocolVersion, name, motd, maxPlayerCount, inGame,
                        authRequired, fmt::join(playerNames, ",")));
    }
    void onAuthSuccess(std::uint32_t ownId, const std::map<std::uint32_t, std::string>& players) override
    {
        std::string list;
        // The map is walked in id order, so players sent as 7, 3 are listed as "3:cy;7:ann;". With
        // no players the line ends after the id and a space, as in "auth ok 1 ".
        for (const auto& [id, name] : players)
            list += fmt::format("{}:{};", id, name);
        add(fmt::format("auth ok {} {}", ownId, list));
    }
    void onAuthError(const int& code) override { add(fmt::format("auth error {}", code)); }
    void onGameStarted(int seed) override { add(fmt::format("started {}", seed)); }
    void onGameStartCountdown(std::uint32_t seconds) override { add(fmt::format("start countdown {}", seconds)); }
    void onGameEndCountdown(std::uint32_t seconds) override { add(fmt::format("end countdown {}", seconds)); }
};

// Positions are written as coordinates and then orientation, and a player's line adds speed and
// the three factors, so one string comparison checks every value of a message.
class ClientGame : public Network::Client::IGameMessageHandler, public Recorder
{
public:
    void onWarmUpTime(std::uint32_t seconds) override { add(fmt::format("warmup {}", seconds)); }
    void onPlayerInformations(std::uint32_t id, std::uint32_t rank, const Network::Movement& movement,
                              const Network::MovementFactor& factors) override
    {
        add(fmt::format("player {} {} {} {} {} {} {} {}", id, rank, show(movement.coord), show(movement.orientation),
                        show(movement.speed), factors.turn, factors.thrust, factors.brake));
    }
    void onBonusCreated(std::uint32_t id, std::uint32_t effect, const Network::Position& position,
                        std::uint32_t chunkId) override
    {
        add(fmt::format("bonus created {} {} {} {} {}", id, effect, show(position.coord), show(position.orientation),
                        chunkId));
    }
    void onBonusRemoved(std::uint32_t id) override { add(fmt::format("bonus removed {}", id)); }
    void onBonusTaken(std::uint32_t bonusId, std::uint32_t playerId) override
    {
        add(fmt::format("bonus taken {} {}", bonusId, playerId));
    }
    void onBonusUsed(std::uint32_t bonusId, std::uint32_t playerId) override
    {
        add(fmt::format("bonus used {} {}", bonusId, playerId));
    }
    void onMineSpawned(std::uint32_t id, const Network::Position& position, std::uint32_t chunkId) override
    {
        add(fmt::format("mine {} {} {} {}", id, show(position.coord), show(position.orientation), chunkId));
    }
    void onMineCollision(std::uint32_t mineId, std::uint32_t playerId) override
    {
        add(fmt::format("mine hit {} {}", mineId, playerId));
    }
    void onPlayerFallen(std::uint32_t playerId) override { add(fmt::format("fallen {}", playerId)); }
};

// One client with the recorders of its two handler interfaces. Each Remote has its own, so a test
// can tell which connection heard a message.
struct Remote
{
    Network::ENet::ENetClient client;
    ClientLobby lobby;
    ClientGame game;

    void receive() { client.receive(lobby, game); }
};

// Uses the steady clock, so a change of the system time can neither cut a wait short nor stretch
// it.
inline std::uint64_t nowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Tests derive from this by TEST_F and drive both ends from their own thread. A client call that
// waits for the server has to run on a second thread while this one keeps the server receiving, as
// TearDown does.
class Loopback : public testing::Test
{
protected:
    using ServerClient = Network::Server::Client;

    void SetUp() override { startServer(4); }

    void startServer(std::uint16_t maxPlayers)
    {
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // chosen port must be read back before a client can connect.
        ASSERT_TRUE(server.start(0, maxPlayers));
        port = server.getPort();
        ASSERT_NE(port, 0);
    }

    void TearDown() override
    {
        // Clients close while the server keeps answering, so nobody waits
        // for a time-out.
        std::atomic<bool> done{false};
        std::thread closer([&] {
            for (auto& remote : remotes)
                remote->client.disconnect();
            done = true;
        });
        // This thread touches the server and the closer touches the clients, so no client is used
        // from two threads at once.
        while (!done)
        {
            server.receive(lobby, game);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The remotes may be destroyed only after the join, because the closer walks the same
        // vector.
        closer.join();
        remotes.clear();
    }

    void pump()
    {
        server.receive(lobby, game);
        for (auto& remote : remotes)
            remote->receive();
    }

    // Checks the condition before the first pump, so one that already holds returns at once. After
    // the last pump it is checked once more before the deadline, so a late success still counts.
    bool pumpUntil(const std::function<bool()>& done, std::uint64_t timeoutMs = 3000)
    {
        const std::uint64_t deadline = nowMs() + timeoutMs;
        while (!done())
        {
            if (nowMs() > deadline)
                return false;
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The condition is never true, so this pumps for the whole time. It gives an unwanted message
    // the chance to arrive before a test checks that it did not.
    void pumpFor(std::uint64_t ms)
    {
        pumpUntil([] { return false; }, ms);
    }

    Remote& connect()
    {
        // The vector holds pointers, so the returned reference stays valid when later connections
        // make it grow.
        remotes.push_back(std::make_unique<Remote>());
        Remote& remote = *remotes.back();
        // Earlier connections have left "new" lines behind. Comparing with the count from before
        // makes the wait below depend on this connection.
        const std::size_t before = lobby.count("new");
        EXPECT_TRUE(remote.client.connect("127.0.0.1", port));
        // Waits for both ends, since client and server learn of the connection at different
        // moments.
        EXPECT_TRUE(pumpUntil([&] { return remote.lobby.has("connected") && lobby.count("new") > before; }));
        return remote;
    }

    // Admits every login found in `ids` at once, telling the others;
    // leaves every other login undecided (pending) and keeps its client.
    void admitKnownLogins()
    {
        lobby.authenticate = [this](ServerClient* client, const std::string&, const std::string& login,
                                    const std::string*) {
            auto it = ids.find(login);
            if (it == ids.end())
            {
                undecided.push_back(client);
                return;
            }
            // The list is sent before the newcomer is added to it, so it names the others alone:
            // the third of a, b, c gets "1:a;2:b;".
            client->sendAuthSuccess(it->second, admittedPlayers);
            admittedPlayers[it->second] = login;
            admittedClients[it->second] = client;
            server.broadcastPlayerJoined(it->second, login);
        };
    }

    // Enters the id first, so that the hook finds the login when the request arrives. It also
    // reinstalls the hook, replacing one a test has set.
    Remote& admit(const std::string& login, std::uint32_t id)
    {
        ids[login] = id;
        admitKnownLogins();
        Remote& remote = connect();
        remote.client.authenticate(login);
        // Looks for a prefix, since the player list follows the id on the same line.
        EXPECT_TRUE(pumpUntil([&] { return remote.lobby.count("auth ok " + std::to_string(id)) == 1; }));
        return remote;
    }

    Network::ENet::ENetServer server;
    ServerLobby lobby;
    ServerGame game;
    std::uint16_t port = 0;
    std::vector<std::unique_ptr<Remote>> remotes;

    std::map<std::string, std::uint32_t> ids;
    // Entries are not removed when a player leaves, so a later newcomer is still told of them.
    std::map<std::uint32_t, std::string> admittedPlayers;
    std::map<std::uint32_t, ServerClient*> admittedClients;
    // In order of arrival: front() belongs to the connection that asked first.
    std::vector<ServerClient*> undecided;
};

} // namespace LoopbackTest

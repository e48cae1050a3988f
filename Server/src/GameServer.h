#pragma once

#include "IGameLogicListener.h"
#include "Server.h"

#include <cstdint>
#include <future>
#include <unordered_map>

class INetworkHandler;

// Drives the race on the server: starts it, waits for every player's ready
// report, runs the warm-up, feeds the inputs into the logic, broadcasts every
// player's motion every 50 ms and turns race events into messages.
class GameServer : public Network::Server::IGameMessageHandler, public IGameLogicListener
{
public:
    static constexpr int WarmUpSeconds = 5;
    static constexpr float BroadcastPeriod = 0.05f;
    // A client that never reports ready must not hold the race forever.
    static constexpr float ReadyTimeout = 30.0f;

    explicit GameServer(INetworkHandler* handler);
    ~GameServer() override;

    // Draws the seed, marks every player not ready and has the logic generate
    // the track on a thread of its own: the track, its meshes and its physics
    // world take longer than many passes, and the loop must go on serving
    // everybody meanwhile. Nothing else touches the logic until then.
    void start();
    bool isPreparing() const { return preparation.valid(); }
    // True once, in the first pass after the track is ready (the logic is
    // then TrackReady); the seed message goes out then.
    bool finishPreparation();
    void update(float dt);

    void onPlayerReady(Network::Server::Client* client, uint32_t id) override;
    void onPlayerMovement(Network::Server::Client* client, uint32_t id, float turn, float thrust, float brake,
                          float pitch) override;
    void onUseBonus(Network::Server::Client* client, uint32_t id) override;

    void onCountdown(int remaining) override;
    void onBonusCreated(const IBonus& bonus) override;
    void onBonusRemoved(const IBonus& bonus) override;
    void onPlayerTookBonus(const IPlayer& player, const IBonus& bonus) override;
    void onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus) override;
    void onMineSpawned(const Mine& mine) override;
    void onMineCollision(const IPlayer& player, const Mine& mine) override;
    void onMineRemoved(const Mine& mine) override;
    void onPlayerDied(const IPlayer& player) override;
    void onChunkRemoved(unsigned chunkId) override;
    void onPlayerFell(const IPlayer& player, const Movement& before) override;
    void onPlayerFinished(const IPlayer& player) override;
    void onPlayersCollided(const IPlayer& first, const IPlayer& second) override;
    void onGameStarted() override;

private:
    void evaluateReady();
    // Players who left before reporting ready no longer hold up the race.
    void dropLeftPlayers();

    INetworkHandler* handler;
    std::unordered_map<uint32_t, bool> readyPlayers;
    bool allReady = false;
    float broadcastTimer = 0.0f;
    float readyWait = 0.0f;
    std::future<void> preparation;
};

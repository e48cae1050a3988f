#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "FallenState.h"
#include "IGameLogic.h"
#include "IGameLogicListener.h"
#include "ObjectManager.h"

class CountdownListener;
class IObject;
class NetworkHandler;
class SoundManager;

// The race controller: drives one race of the simulation and mirrors it in
// the game scene and in sound. A local race owns its authoritative logic;
// an online race drives the network handler's mirror of the server's race,
// applies the network's race events every frame and tells the server when
// it has loaded. The scene is built behind a queue of loading commands (one
// per frame, run by the race screen), and the track is revealed ahead of
// the leader.
//
// Calling order: construct; start() once; processCommand() once per frame
// until it returns false; update() every frame; delete before the game
// scene is cleared (scene objects remove their engine objects by name).
// Main thread only. The simulation's events arrive synchronously from
// update() and processCommand(), never from inside an object manager
// operation.
class Game : public IGameLogicListener
{
public:
    // Local race of 1 to 4 players on this machine.
    Game(CountdownListener* countdownListener, std::size_t localPlayerCount);
    // Online race with one local player.
    Game(NetworkHandler* network, CountdownListener* countdownListener);
    ~Game() override;

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Generates the track, registers the local players (names: "Player n"
    // unless given) and queues the loading commands; returns their number
    // (101 for the usual 50 chunks).
    std::size_t start(unsigned seed, std::vector<std::string> names);
    // Runs the oldest loading command; false when none was left. The last
    // one starts the local race's warm-up or tells the server we are ready.
    bool processCommand();
    // Loaded and the race has started (warm-up included).
    bool isReady() const;
    // The frame step; false while not ready.
    bool update(float dt);
    void setPaused(bool paused);
    bool isRunning() const;
    IGameLogic* getGameLogic() const { return logic; }
    // Every player of the race, local and remote.
    std::size_t getPlayerCount() const;
    // Leader first.
    IGameLogic::Ranking getRanking() const;
    // Sounds play once it is set.
    void setSoundManager(SoundManager* soundManager);
    // A picture at a position, owned by the object manager.
    IObject* addBillboard(const glm::vec3& position, const std::string& material, unsigned visibilityFlags);

    // --- per local player, by local index (0 to local player count - 1) ---
    // The index of a player id, or -1 (all bits set) for a remote player.
    unsigned getLocalIndex(unsigned playerId) const;
    unsigned getPlayerId(unsigned localIndex) const;
    Movement getPlayerMovement(unsigned localIndex) const;
    // "Boost", "Shield", "Mine", "See Farther", or "" when none is held.
    std::string getPlayerBonusName(unsigned localIndex) const;
    // True whenever the race is not running.
    bool hasPlayerFinished(unsigned localIndex) const;
    bool isPlayerDead(unsigned localIndex) const;
    // The ship heads against the nearest chunk's direction.
    bool isPlayerWrongWay(unsigned localIndex) const;
    bool playerHasEffect(unsigned localIndex, int effectType) const;
    // The pending fall record, reset by the call.
    FallenState takeFallenState(unsigned localIndex);
    // The controls of one frame: to the ship (and to the server online);
    // the audio listener follows the ship.
    void updatePlayerMovement(unsigned localIndex, float turn, float thrust, float brake, float pitch);
    void useBonus(unsigned localIndex);

    std::size_t getLocalPlayerCount() const { return localPlayerCount; }
    unsigned getChunksAhead() const { return chunksAhead; }
    ObjectManager& getObjectManager() { return objectManager; }

    // IGameLogicListener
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
    void initialise();
    void queueSceneCommands();
    void registerLocalPlayers(const std::vector<std::string>& names);
    void createShips();
    void revealTrack();
    void showBonuses(unsigned upToChunk, bool animate);
    void playSound(const std::string& name, bool relative, const Movement& at);
    void animate(const std::string& type, unsigned id, const std::string& kind);
    // Runs `operation` on the local player's simulated player, if it exists.
    bool withPlayer(unsigned localIndex, const std::function<void(IPlayer&)>& operation) const;

    ObjectManager objectManager;
    IGameLogic* logic = nullptr;
    std::unique_ptr<IGameLogic> ownedLogic;
    bool paused = false;
    NetworkHandler* network = nullptr;
    CountdownListener* countdownListener = nullptr;
    SoundManager* soundManager = nullptr;
    std::array<unsigned, 4> localPlayerIds{};
    std::array<FallenState, 4> fallenStates{};
    std::size_t localPlayerCount = 1;
    unsigned nextChunkToReveal = 3;
    unsigned chunksAhead = 2;
    float revealTimer = 0.0f;
    bool started = false;
    std::deque<std::function<void()>> commands;
};

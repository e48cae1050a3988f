/*
 * Builds the scene of a race through queued commands, then steps the simulation and the scene
 * together each frame. start() generates the track and fills the queue, and processCommand()
 * empties it; after the last command it starts the local race or reports ready to the server. The
 * logic's start event then sets started, which lets update() move the scene objects and reveal the
 * track. In a local race logic points at ownedLogic, in an online race at the network handler's
 * logic, which this class does not free.
 */
#include "Game.h"

#include <algorithm>
#include <list>
#include <utility>

#include "AnimationFactory.h"
#include "Asteroid.h"
#include "BillboardObject.h"
#include "GameLogic.h"
#include "GlmOgre.h"
#include "GraphicBonus.h"
#include "GraphicPlayer.h"
#include "GraphicTrackChunk.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "ObjectTypes.h"
#include "Runtime/NetworkHandler.h"
#include "Shell/SoundManager.h"
#include "Track.h"
#include "TrackChunk.h"
#include "VisibilityMasks.h"

namespace
{
const std::size_t MaxLocalPlayers = 4;
const int WarmUpSeconds = 3;
const float RevealPeriod = 0.5f;
// Must equal the initial nextChunkToReveal: ids below it are shown while loading, and
// revealTrack() shows those from it on.
const unsigned InitiallyVisibleChunks = 3;
const float AsteroidPlaces[] = {0.25f, 0.5f, 0.75f};

// The names of the local players: "Player n" where none (or an empty one)
// is given, and never one an earlier local player already bears, since a
// player's id is derived from its name and two ships must not share one.
std::vector<std::string> localPlayerNames(std::size_t count, const std::vector<std::string>& names)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string name = "Player " + std::to_string(i + 1);
        if (names.size() > i && !names[i].empty())
            name = names[i];
        const std::string base = name;
        // The suffix grows from 2 until the name is free. Given "Player 2" and an empty second
        // name, the second player's default is already taken and becomes "Player 2 (2)".
        for (unsigned k = 2; std::find(result.begin(), result.end(), name) != result.end(); ++k)
            name = base + " (" + std::to_string(k) + ")";
        result.push_back(name);
    }
    return result;
}
}  // namespace

Game::Game(CountdownListener* countdownListener, std::size_t localPlayerCount)
    : countdownListener(countdownListener), localPlayerCount(localPlayerCount)
{
    // localPlayerIds and fallenStates have four entries, so a higher count would index past their
    // end. The parameter hides the member, hence the this-> below.
    if (localPlayerCount > MaxLocalPlayers)
    {
        Logger::instance().error("[Game] {} local players asked for; a race holds {}", localPlayerCount,
                                 MaxLocalPlayers);
        this->localPlayerCount = MaxLocalPlayers;
    }
    ownedLogic = std::make_unique<GameLogic>(true, this->localPlayerCount == 1);
    logic = ownedLogic.get();
    initialise();
}

// In the initialiser list network is the parameter, so logic can be read from it although the
// member network is set later.
Game::Game(NetworkHandler* network, CountdownListener* countdownListener)
    : logic(network->getGameLogic()), network(network), countdownListener(countdownListener), localPlayerCount(1)
{
    initialise();
}

void Game::initialise()
{
    logic->addListener(this);
    AnimationFactory::registerAll();
}

Game::~Game()
{
    // Unregister while the logic still exists: a local one is freed on the next line, and an
    // online one would keep a pointer to this destroyed object.
    logic->removeListener(this);
    ownedLogic.reset();
    // Commands still queued are dropped without running. The scene objects go before the
    // animations registered in initialise() are released.
    commands.clear();
    objectManager.clear();
    AnimationFactory::releaseAll();
}

std::size_t Game::start(unsigned seed, std::vector<std::string> names)
{
    logic->generateTrack(static_cast<int>(seed));
    paused = false;
    queueSceneCommands();
    // Shows the bonuses the object manager already holds on chunks 0 to 2, the same chunks that
    // appear while loading.
    showBonuses(InitiallyVisibleChunks - 1, false);
    registerLocalPlayers(names);
    // The player list is read when this last command runs, so players who joined during loading
    // get a ship too.
    commands.push_back([this] { createShips(); });
    return commands.size();
}

void Game::queueSceneCommands()
{
    // The commands keep these pointers, so a chunk must stay alive until both of its commands have
    // run.
    const std::list<TrackChunk*> chunks = logic->getTrack()->chunks();
    for (TrackChunk* chunk : chunks)
    {
        commands.push_back([this, chunk] {
            auto* object = new GraphicTrackChunk(*chunk);
            if (static_cast<unsigned>(chunk->getId()) < InitiallyVisibleChunks)
                object->show();
            objectManager.add(object);
        });
    }
    for (TrackChunk* chunk : chunks)
    {
        commands.push_back([this, chunk] {
            for (float t : AsteroidPlaces)
                objectManager.add(new Asteroid(*chunk, t));
        });
    }
}

void Game::registerLocalPlayers(const std::vector<std::string>& names)
{
    if (network != nullptr)
    {
        // Online the id comes from the network handler and the given names are not used.
        localPlayerIds[0] = network->getPlayerId();
        fallenStates[0] = FallenState();
        return;
    }
    const std::vector<std::string> chosen = localPlayerNames(localPlayerCount, names);
    for (std::size_t i = 0; i < localPlayerCount; ++i)
    {
        IPlayer* player = logic->getPlayerManager()->addPlayer(chosen[i]);
        localPlayerIds[i] = static_cast<unsigned>(player->getId());
        fallenStates[i] = FallenState();
    }
}

void Game::createShips()
{
    // Read under the player manager's lock, built outside it: the ships
    // draw their name tags through the GUI.
    std::vector<std::pair<int, std::string>> players;
    logic->getPlayerManager()->forEachPlayer(
        [&](IPlayer& player) { players.emplace_back(player.getId(), player.getName()); });
    for (const auto& entry : players)
    {
        auto* ship = new GraphicPlayer(logic->getPlayerManager(), entry.second, entry.first);
        // The index is -1 for a remote ship, whose name tag keeps its default flags. The mask
        // counts local players from 1.
        const unsigned local = getLocalIndex(static_cast<unsigned>(entry.first));
        if (local != static_cast<unsigned>(-1))
            ship->setNameTagVisibilityFlags(otherPlayersVisibilityMask(local + 1));
        objectManager.add(ship);
    }
}

bool Game::processCommand()
{
    if (commands.empty())
        return false;
    // Out of the queue before it runs, so a command that fails is not run
    // a second time.
    std::function<void()> command = std::move(commands.front());
    commands.pop_front();
    command();
    // True only right after the last command, since an empty queue returns at the top; so the race
    // is started, or the ready message sent, just once.
    if (commands.empty())
    {
        if (network != nullptr)
            network->getClient().sendReady();
        else
            logic->start(WarmUpSeconds);
    }
    return true;
}

bool Game::isReady() const
{
    return commands.empty() && started;
}

bool Game::update(float dt)
{
    // The logic is stepped even while not ready, because the start event that isReady() waits for
    // can come out of these calls.
    logic->update(dt);
    if (network != nullptr)
        network->applyGameEvents();
    if (!isReady())
        return false;
    if (paused)
        return true;
    revealTimer += dt;
    if (revealTimer >= RevealPeriod)
        revealTrack();
    objectManager.update(dt);
    return true;
}

void Game::revealTrack()
{
    const Track* track = logic->getTrack();
    if (track == nullptr || track->isEmpty())
        return;
    // Relies on the track keeping its newest chunk, the one with the highest id, at the front of
    // the list.
    const unsigned newest = static_cast<unsigned>(track->chunks().front()->getId());
    // The early returns leave revealTimer above the period, so the check is repeated on the next
    // frame and not half a second later.
    if (nextChunkToReveal > newest)
        return;
    const IGameLogic::Ranking& ranking = logic->getRanking();
    if (ranking.empty())
        return;
    // With the leader on chunk 5 and chunksAhead at 2, upTo is 7. If the newest chunk is 6, the
    // loop stops after it and nextChunkToReveal stays at 7 until the track grows.
    const unsigned upTo = ranking.front().chunkId + chunksAhead;
    showBonuses(upTo, true);
    for (; nextChunkToReveal <= upTo && nextChunkToReveal <= newest; ++nextChunkToReveal)
    {
        objectManager.apply(ObjectType::TrackChunk, nextChunkToReveal, [](IObject& chunk) {
            chunk.show();
            chunk.addAnimation("ChunkAdded");
        });
    }
    revealTimer = 0.0f;
}

void Game::showBonuses(unsigned upToChunk, bool animate)
{
    objectManager.forEach(ObjectType::Bonus, [&](IObject& object) {
        auto& bonus = static_cast<GraphicBonus&>(object);
        // Skipping visible bonuses keeps repeated calls from adding the creation animation again.
        if (static_cast<unsigned>(bonus.getChunkId()) > upToChunk || bonus.isVisible())
            return;
        bonus.show();
        if (animate)
            bonus.addAnimation("BonusCreated");
    });
}

// Both steps are needed: the member only halts the scene, while update() goes on calling the
// logic, which has to be paused itself.
void Game::setPaused(bool paused)
{
    this->paused = paused;
    logic->setPaused(paused);
}

bool Game::isRunning() const
{
    const IGameLogic::State state = logic->getState();
    return state != IGameLogic::Created && state != IGameLogic::Ended;
}

std::size_t Game::getPlayerCount() const
{
    return logic->getPlayerManager()->getPlayerCount();
}

IGameLogic::Ranking Game::getRanking() const
{
    return logic->getRanking();
}

void Game::setSoundManager(SoundManager* soundManager)
{
    this->soundManager = soundManager;
}

IObject* Game::addBillboard(const glm::vec3& position, const std::string& material, unsigned visibilityFlags)
{
    auto* billboard = new BillboardObject(toOgre(position), material);
    billboard->setVisibilityFlags(visibilityFlags);
    objectManager.add(billboard);
    return billboard;
}

void Game::playSound(const std::string& name, bool relative, const Movement& at)
{
    if (soundManager != nullptr)
        soundManager->play(name, true, relative, at.position.x, at.position.y, at.position.z);
}

void Game::animate(const std::string& type, unsigned id, const std::string& kind)
{
    objectManager.apply(type, id, [&kind](IObject& object) { object.addAnimation(kind); });
}

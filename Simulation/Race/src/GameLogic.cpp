/*
 * Runs one race from track generation to its end. generateTrack must come first, then start, which
 * places the players and enters WarmUp or Racing; after that update drives every tick. A racing
 * tick moves the ships, rebuilds the ranking, checks for the end, uses requested bonuses and, at
 * intervals, spawns bonuses ahead of the leader and clears chunks behind. The ranking is the
 * shared state that links these steps, since its front entry decides which chunks count as ahead
 * or behind. The managers report their events through notifyListeners.
 */
#include "GameLogic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "BonusManager.h"
#include "IBonus.h"
#include "IGameLogicListener.h"
#include "IPlayer.h"
#include "Logger/Logger.h"
#include "Mine.h"
#include "MineManager.h"
#include "PlayerManager.h"
#include "RacePhysics.h"
#include "Track.h"
#include "TrackChunk.h"
#include "TrackGenerator.h"
#include "WELL512Random.h"

namespace
{
constexpr std::size_t CHUNK_COUNT = 50;
constexpr std::size_t TRACK_WIDTH = 8;
constexpr unsigned GRID_SIZE = 8;
// Seconds of racing between two rounds of spawning and clearing.
constexpr float BONUS_PERIOD = 0.5f;
constexpr std::uint32_t BONUS_LOOKAHEAD = 3;
// Chunks this many ids or more behind the leader are removed with everything on them.
constexpr std::uint32_t REMOVAL_DISTANCE = 8;
constexpr float PI = 3.14159265358979f;

// Across offsets, as fractions of the track width and signed like the grid
// lane of the same slot, for the rows of players beyond the eight grid
// places: the centre line, then between and beyond the lanes.
constexpr float EXTRA_ROW_LANES[] = {0.0f, -0.125f, 0.125f, -0.375f, 0.375f};
constexpr unsigned EXTRA_ROW_LANE_COUNT = sizeof(EXTRA_ROW_LANES) / sizeof(EXTRA_ROW_LANES[0]);
constexpr float EXTRA_LEVEL_HEIGHT = 3.0f;
constexpr float GRID_HEIGHT = 1.5f;
}

GameLogic::GameLogic(bool authoritative, bool singlePlayer)
    : GameLogic(authoritative, singlePlayer, std::make_unique<WELL512Random>())
{
}

GameLogic::GameLogic(bool authoritative, bool singlePlayer, std::unique_ptr<ARandomNumberGenerator> random)
    : _authoritative(authoritative),
      _singlePlayer(singlePlayer),
      _random(std::move(random))
{
    // A null generator is replaced before the bonus manager receives the raw pointer. The physics
    // comes last because it is given all three managers.
    if (!_random)
        _random = std::make_unique<WELL512Random>();
    _playerManager.reset(new PlayerManager(this));
    _bonusManager.reset(new BonusManager(this, _random.get(), _singlePlayer));
    _mineManager.reset(new MineManager(this));
    _physics.reset(new RacePhysics(_playerManager.get(), _bonusManager.get(), _mineManager.get()));
}

GameLogic::~GameLogic()
{
    // The physics world's bodies point into the chunks' geometry: it goes
    // before any chunk does.
    _physics.reset();
    _mineManager.reset();
    _bonusManager.reset();
    _playerManager.reset();
    _track.reset();
    _retiredTracks.clear();
    _removedChunks.clear();
    // The bonus manager and its pattern hold this pointer without owning it, so the generator
    // outlives them.
    _random.reset();
}

// Copies the two flags, the players' ids and names, and the listeners. The copy has no track and a
// default generator of its own, so it needs generateTrack before start. The caller owns it.
IGameLogic* GameLogic::clone()
{
    auto* copy = new GameLogic(_authoritative, _singlePlayer);
    IPlayerManager* players = copy->getPlayerManager();
    _playerManager->forEachPlayer([players](IPlayer& player) { players->addPlayer(player.getId(), player.getName()); });
    std::lock_guard<std::mutex> lock(_listenerMutex);
    for (IGameLogicListener* listener : _listeners)
        copy->addListener(listener);
    return copy;
}

void GameLogic::generateTrack(int seed)
{
    _seed = seed;
    // Seeding right before generation makes the track depend on the seed alone for a given kind of
    // generator. Later bonus draws continue the same sequence.
    _random->seed(seed);
    TrackGenerationParameters parameters(CHUNK_COUNT, TRACK_WIDTH);
    TrackGenerator generator(_random.get(), parameters);
    std::unique_ptr<Track> track(generator.generate());
    if (_track)
    {
        // A second track: the physics world keeps the old bodies, so the old
        // chunks stay alive with it.
        _retiredTracks.push_back(std::move(_track));
        // Both marks hold chunk ids of the track just retired; kept, they would suppress spawning
        // and removal on the new track up to those ids.
        _lastBonusChunk = 0;
        _removalMark = 0;
    }
    _track = std::move(track);
    _physics->setTrack(_track.get());
    setState(TrackReady);
}

void GameLogic::start(int warmUpSeconds)
{
    if (!_track || _track->isEmpty())
    {
        Logger::instance().error("[Race] Cannot start a race without a track");
        return;
    }
    if (warmUpSeconds < 0)
    {
        // A count below zero never reaches the start: race at once instead.
        Logger::instance().error("[Race] Negative warm-up of {} s; the race starts at once", warmUpSeconds);
        warmUpSeconds = 0;
    }
    placePlayers();
    // Gives the race a ranking before its first tick, already from the starting places.
    updateRanking();
    if (warmUpSeconds == 0)
    {
        setState(Racing);
    }
    else
    {
        setState(WarmUp);
        _countdown.start(warmUpSeconds, this);
    }
    // Sent in both cases once the state is set, so with a warm-up it marks the start of the count,
    // not of the racing.
    notifyListeners([](IGameLogicListener& l) { l.onGameStarted(); });
}

void GameLogic::placePlayers()
{
    // Chunks are kept newest first, so the back is the oldest one, where the race begins.
    const TrackChunk* first = _track->chunks().back();
    unsigned counter = 1;
    _playerManager->forEachPlayer([&](IPlayer& player) {
        // Starts from the player's own movement, so only position and orientation change.
        Movement movement(player.getMovement());
        if (counter <= GRID_SIZE && counter <= _track->getStartPositions().size())
        {
            const StartPosition& start = _track->startPosition(counter);
            movement.position = start.position;
            movement.orientation = start.orientation;
        }
        else
        {
            // Beyond the grid: further rows behind the same eight slots, in
            // other lanes and, past five rows, one level higher each time.
            const unsigned slot = (counter - 1) % GRID_SIZE;
            // A track with a short grid sends its own places here too.
            const unsigned row = counter > GRID_SIZE ? (counter - 1) / GRID_SIZE - 1 : 0;
            // Odd slots lie on the positive side, even ones on the negative. Player 18 has slot 1
            // and row 1, so it stands at t = 0.125, -0.125 of the width across and 1.5 high.
            // Player 49 has slot 0 and row 5, which reuses the centre line at height 4.5.
            const float side = (slot + 1) % 2 == 0 ? 1.0f : -1.0f;
            const TrackProjection frame = first->transformAt(static_cast<float>(slot) / static_cast<float>(GRID_SIZE));
            const float lateral = frame.width * EXTRA_ROW_LANES[row % EXTRA_ROW_LANE_COUNT] * side;
            const float height = GRID_HEIGHT + EXTRA_LEVEL_HEIGHT * static_cast<float>(row / EXTRA_ROW_LANE_COUNT);
            movement.position = frame.position + frame.orientation * glm::vec3(0.0f, height, lateral);
            movement.orientation = frame.orientation;
        }
        ++counter;
        player.setMovement(movement);
    });
}

void GameLogic::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    if (paused)
    {
        // A second pause must not save Paused itself, or resuming would leave the race paused.
        if (_state != Paused)
            _savedState = _state;
        _state = Paused;
    }
    else if (_state == Paused)
    {
        // Resuming a logic that is not paused leaves it as it is.
        _state = _savedState;
    }
}

void GameLogic::update(float dt)
{
    // A tick of no time, negative time or no number changes nothing.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;

    // The state is read once per tick. When the countdown reaches 0 in this call, s is still
    // WarmUp, so the ships first move on the next tick. The countdown also runs while racing,
    // because its count goes on below 0.
    const State s = getState();
    if (s == WarmUp || s == Racing)
        _countdown.update(dt);
    if (s != Racing)
        return;

    const unsigned racing = _physics->update(dt, _authoritative);
    updateRanking();

    // Nobody is left racing, so the tick ends here without bonus use or chunk work.
    if (racing == 0)
    {
        endRace();
        return;
    }
    // In a race of several players the last one still racing is finished at once. A single-player
    // race is exempt, since one racer is its normal count, and a logic without authority does not
    // decide this itself.
    if (_authoritative && !_singlePlayer && racing == 1)
    {
        _playerManager->forEachPlayer([this](IPlayer& player) {
            if (!player.hasFinished() && player.isAlive())
                _playerManager->finishPlayer(player);
        });
        endRace();
        return;
    }

    _playerManager->forEachPlayer([this, dt](IPlayer& player) {
        if (player.isBonusUseRequested() && player.hasBonus())
            _playerManager->useBonus(player);
        player.update(dt);
    });

    _bonusTimer += dt;
    // The timer restarts at 0 and drops any surplus: with ticks of 0.2 s this runs on every third
    // tick, at 0.6 s. Chunk removal runs with or without authority, spawning only with it.
    if (_bonusTimer >= BONUS_PERIOD)
    {
        if (_authoritative)
            spawnBonusesAhead();
        removeChunksBehind();
        _bonusTimer = 0.0f;
    }
}

IPlayerManager* GameLogic::getPlayerManager()
{
    return _playerManager.get();
}

IBonusManager* GameLogic::getBonusManager()
{
    return _bonusManager.get();
}

IMineManager* GameLogic::getMineManager()
{
    return _mineManager.get();
}

const Track* GameLogic::getTrack() const
{
    return _track.get();
}

Track* GameLogic::getTrack()
{
    return _track.get();
}

int GameLogic::getSeed() const
{
    return _seed;
}

bool GameLogic::isAuthoritative() const
{
    return _authoritative;
}

GameLogic::State GameLogic::getState() const
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    return _state;
}

void GameLogic::setState(State state)
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    _state = state;
}

void GameLogic::addKilledPlayer(IPlayer& player)
{
    // Latest first; updateRanking relies on this order, and on the same one for finished players.
    _killedPlayers.push_front(&player);
}

void GameLogic::addFinishedPlayer(IPlayer& player)
{
    _finishedPlayers.push_front(&player);
}

// Refers to the live list, which updateRanking clears and refills, so entries must not be kept
// across ticks.
const GameLogic::Ranking& GameLogic::getRanking() const
{
    return _ranking;
}

void GameLogic::addListener(IGameLogicListener* listener)
{
    std::lock_guard<std::mutex> lock(_listenerMutex);
    _listeners.push_back(listener);
}

void GameLogic::removeListener(IGameLogicListener* listener)
{
    std::lock_guard<std::mutex> lock(_listenerMutex);
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Calls the listeners in the order they were added, with the listener lock held throughout. A
// listener must therefore not add or remove listeners, or cause another notification, from inside
// its callback.
void GameLogic::notifyListeners(ListenerCall call)
{
    {
        std::lock_guard<std::mutex> lock(_listenerMutex);
        for (IGameLogicListener* listener : _listeners)
            call(*listener);
    }
}

bool GameLogic::setPlayerInput(int playerId, float turn, float thrust, float brake, float pitch)
{
    // Input is refused during warm-up, while paused and after the end.
    if (getState() != Racing)
        return false;
    return _playerManager->applyToPlayer(
        playerId, [=](IPlayer& player) { player.setControls(turn, thrust, brake, pitch); });
}

bool GameLogic::onCountdown(int remaining)
{
    // The state changes before the listeners are told, so one that reads it at 0 already sees
    // Racing.
    if (remaining == 0)
        setState(Racing);
    notifyListeners([remaining](IGameLogicListener& l) { l.onCountdown(remaining); });
    // True down to -1 and false from -2 on, so the count can pass 0 by two steps.
    return remaining > -2;
}

// Clears every player's finished flag before the state becomes Ended.
void GameLogic::endRace()
{
    _playerManager->forEachPlayer([](IPlayer& player) { player.setFinished(false); });
    setState(Ended);
}

bool GameLogic::compareRanking(const RankingEntry& a, const RankingEntry& b)
{
    if (a.chunkId != b.chunkId)
        return a.chunkId > b.chunkId;
    // A progress that is not a number sorts last, keeping the order strict.
    const bool aNumber = !std::isnan(a.progress);
    const bool bNumber = !std::isnan(b.progress);
    if (aNumber != bNumber)
        return aNumber;
    // Two entries without a valid progress compare as equal, since both orders give false; the
    // sort needs that consistency.
    return aNumber && a.progress > b.progress;
}

// Rebuilds the list from nothing: finished players, then those racing, then the killed. A living
// player over no chunk is left out for this tick.
void GameLogic::updateRanking()
{
    _ranking.clear();
    if (!_track || _track->isEmpty())
        return;
    _playerManager->forEachPlayer([this](IPlayer& player) {
        if (player.hasFinished() || !player.isAlive())
            return;
        const glm::vec3& position = player.getMovement().position;
        const TrackChunk* chunk = _track->findChunk(position);
        if (chunk == nullptr)
            return;
        const TrackProjection p = _physics->project(player, *chunk, position);
        _ranking.push_back(RankingEntry{&player, static_cast<std::uint32_t>(chunk->getId()), p.t});
    });
    // Stable, so equal entries keep the player manager's order on every machine.
    std::stable_sort(_ranking.begin(), _ranking.end(), &GameLogic::compareRanking);
    const std::uint32_t newest = static_cast<std::uint32_t>(_track->chunks().front()->getId());
    // The list runs from the latest finisher to the first and each is pushed to the front, so the
    // first finisher ends up on top: A then B is stored as B, A and ranks as A, B. With the newest
    // chunk's id, a finisher also counts as the leader for spawning and removal.
    for (IPlayer* player : _finishedPlayers)
        _ranking.push_front(RankingEntry{player, newest, 1.0f});
    // Latest first again, but appended, so the player killed first comes last.
    for (IPlayer* player : _killedPlayers)
        _ranking.push_back(RankingEntry{player, 0, 0.0f});
}

void GameLogic::spawnBonusesAhead()
{
    if (_ranking.empty() || !_track || _track->isEmpty())
        return;
    TrackChunk* leader = _track->getChunk(static_cast<int>(_ranking.front().chunkId));
    if (leader == nullptr)
        return;
    const std::uint32_t target = static_cast<std::uint32_t>(leader->getId()) + BONUS_LOOKAHEAD;
    const std::uint32_t newest = static_cast<std::uint32_t>(_track->chunks().front()->getId());
    // The target must lie before the newest chunk and beyond the last one tried. With newest 49, a
    // leader on 45 aims at 48, while one on 46 aims at 49 and gets nothing.
    if (!(target < newest && target > _lastBonusChunk))
        return;
    // Marked before the draw, so a chunk gets one chance only, whatever the outcome; a draw of 0
    // out of 0, 1 and 2 places a group.
    _lastBonusChunk = target;
    if (_random->randInt(0, 3) != 0)
        return;
    // Groups gather around the middle of the chunk. The clamp is needed because the normal draw
    // has tails beyond [0, 1], the range a pattern accepts.
    const float q = std::clamp(drawNormal(0.5f, 0.12f), 0.0f, 1.0f);
    TrackChunk* chunk = _track->getChunk(static_cast<int>(target));
    if (chunk != nullptr)
        _bonusManager->placePattern(*chunk, q);
}

float GameLogic::drawNormal(float mean, float deviation)
{
    // Box-Muller over the race's own generator (two draws).
    float u1 = _random->randFloat();
    const float u2 = _random->randFloat();
    // The logarithm of 0 is minus infinity. With this floor z stays within about 5.68 either way,
    // and no extra number is drawn.
    if (u1 < 1e-7f)
        u1 = 1e-7f;
    const float z = std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * PI * u2);
    return mean + deviation * z;
}

// Answers from the last ranking, not from the present position: a finished player reports the
// newest chunk, a killed one 0, and a player missing from the list nothing.
std::optional<std::uint32_t> GameLogic::getChunkIdOfPlayer(const IPlayer& player) const
{
    const int id = player.getId();
    for (const RankingEntry& entry : _ranking)
        if (entry.player->getId() == id)
            return entry.chunkId;
    return std::nullopt;
}

void GameLogic::removeChunksBehind()
{
    if (_ranking.empty() || !_track || _track->isEmpty())
        return;
    const TrackChunk* leader = _track->getChunk(static_cast<int>(_ranking.front().chunkId));
    if (leader == nullptr)
        return;
    const std::uint32_t leaderId = static_cast<std::uint32_t>(leader->getId());
    // Ids are unsigned here, so subtracting from a smaller leader id would wrap to a huge
    // threshold.
    if (leaderId < REMOVAL_DISTANCE)
        return;
    const std::uint32_t threshold = leaderId - REMOVAL_DISTANCE;
    const std::uint32_t newest = static_cast<std::uint32_t>(_track->chunks().front()->getId());
    // Goes on only if the threshold has moved since the last removal. The mark is one above the
    // threshold, so that threshold 0 still passes a mark of 0: a leader on chunk 8 removes chunk 0
    // and sets the mark to 1.
    if (!(threshold < newest && threshold + 1 > _removalMark))
        return;
    _removalMark = threshold + 1;

    // Collect during each pass, act after it: the kill and remove operations
    // take the lock that the pass holds.
    std::vector<IPlayer*> doomed;
    _playerManager->forEachPlayer([&](IPlayer& player) {
        // A player that joined since the ranking was built is not in it yet.
        const std::optional<std::uint32_t> chunkId = getChunkIdOfPlayer(player);
        if (!chunkId || *chunkId > threshold)
            return;
        if (_track->getChunk(static_cast<int>(*chunkId)) != nullptr)
            doomed.push_back(&player);
    });
    // Players, bonuses and mines go before the chunks, so their removal is handled while the track
    // still has the chunk they belong to.
    for (IPlayer* player : doomed)
        _playerManager->killPlayer(*player);

    std::vector<int> bonuses;
    _bonusManager->forEachBonus([&](IBonus& bonus) {
        // A bonus with chunk id -1 becomes the largest unsigned value in this cast and so is never
        // collected.
        if (static_cast<std::uint32_t>(bonus.getChunkId()) <= threshold)
            bonuses.push_back(bonus.getId());
    });
    for (int id : bonuses)
        _bonusManager->removeBonus(id, true);

    std::vector<unsigned> mines;
    _mineManager->forEachMine([&](Mine& mine) {
        if (static_cast<std::uint32_t>(mine.getChunkId()) <= threshold)
            mines.push_back(mine.getId());
    });
    for (unsigned id : mines)
        _mineManager->removeMine(static_cast<int>(id), true);

    // Every chunk up to the threshold goes, one event each.
    while (!_track->isEmpty() && static_cast<std::uint32_t>(_track->chunks().back()->getId()) <= threshold)
    {
        TrackChunk* chunk = _track->removeOldest();
        if (chunk == nullptr)
            break;
        const unsigned id = static_cast<unsigned>(chunk->getId());
        // The chunk leaves the track but stays allocated, because a physics body still points into
        // its geometry; the destructor frees it after the physics.
        _removedChunks.emplace_back(chunk);
        notifyListeners([id](IGameLogicListener& l) { l.onChunkRemoved(id); });
    }
}

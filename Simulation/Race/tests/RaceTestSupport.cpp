/*
 * Supplies the straight track, ship placement, event recorder and scripted random source that the
 * race tests build on. The rig connects them: it hands the managers of its GameLogic to a separate
 * RacePhysics and registers the recorder with that logic, so what a step does to the ships comes
 * back as text. Each event is stored as tag, name and details separated by spaces, the form that
 * named() relies on for its search.
 */
#include "RaceTestSupport.h"

#include <cmath>
#include <sstream>

#include "GameLogic.h"
#include "IBonus.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Track.h"
#include "TrackChunk.h"

void RecordingListener::onCountdown(int remaining)
{
    events.push_back(tag + "countdown " + std::to_string(remaining));
    // The state is sampled during the callback, so a test can see what the logic reports at that
    // moment. Without a logic set, just the event text is kept.
    if (logic != nullptr)
        statesAtCountdown.push_back(logic->getState());
}

void RecordingListener::onBonusCreated(const IBonus& bonus)
{
    events.push_back(tag + "bonusCreated " + std::to_string(bonus.getId()) + " " + std::to_string(bonus.getType()) + " " +
                     std::to_string(bonus.getChunkId()));
}

void RecordingListener::onBonusRemoved(const IBonus& bonus)
{
    events.push_back(tag + "bonusRemoved " + std::to_string(bonus.getId()));
}

void RecordingListener::onPlayerTookBonus(const IPlayer& player, const IBonus& bonus)
{
    events.push_back(tag + "tookBonus " + player.getName() + " " + std::to_string(bonus.getId()) +
                     (player.getBonus() == &bonus ? " held" : " not-held"));
}

void RecordingListener::onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus)
{
    events.push_back(tag + "usedBonus " + player.getName() + " " + std::to_string(bonus.getId()) +
                     (bonus.isTaken() ? " taken" : " untaken"));
}

void RecordingListener::onMineSpawned(const Mine& mine)
{
    events.push_back(tag + "mineSpawned " + std::to_string(mine.getId()) + " " + std::to_string(mine.getChunkId()));
}

void RecordingListener::onMineCollision(const IPlayer& player, const Mine& mine)
{
    events.push_back(tag + "mineCollision " + player.getName() + " " + std::to_string(mine.getId()));
}

void RecordingListener::onMineRemoved(const Mine& mine)
{
    events.push_back(tag + "mineRemoved " + std::to_string(mine.getId()));
}

void RecordingListener::onPlayerDied(const IPlayer& player)
{
    events.push_back(tag + "died " + player.getName() + (player.isAlive() ? " alive" : " dead"));
}

void RecordingListener::onChunkRemoved(unsigned chunkId)
{
    events.push_back(tag + "chunkRemoved " + std::to_string(chunkId));
}

void RecordingListener::onPlayerFell(const IPlayer& player, const Movement& before)
{
    events.push_back(tag + "fell " + player.getName());
    // Stored by value and in step with the "fell" events, so entry i belongs to the i-th fall.
    fellBefore.push_back(before);
}

void RecordingListener::onPlayerFinished(const IPlayer& player)
{
    events.push_back(tag + "finished " + player.getName() + (player.hasFinished() ? " flagged" : " unflagged"));
}

void RecordingListener::onPlayersCollided(const IPlayer& first, const IPlayer& second)
{
    events.push_back(tag + "collided " + first.getName() + " " + second.getName());
}

void RecordingListener::onGameStarted()
{
    events.push_back(tag + "started");
}

std::vector<std::string> RecordingListener::named(const std::string& event) const
{
    std::vector<std::string> result;
    const std::string prefix = tag + event;
    for (const std::string& e : events)
        if (e.compare(0, prefix.size(), prefix) == 0 && (e.size() == prefix.size() || e[prefix.size()] == ' '))
            result.push_back(e);
    return result;
}

std::unique_ptr<Track> makeStraightTrack(int chunkCount)
{
    auto track = std::make_unique<Track>();
    for (int k = 0; k < chunkCount; ++k)
    {
        TrackChunkGenerationInfo info;
        // Chunk 2 is centred at 400 and runs from 300 to 500. Its end is the start of chunk 3, so
        // the track has no gaps.
        const float centre = 200.0f * static_cast<float>(k);
        info.startSection.position = glm::vec3(centre - 100.0f, 0.0f, 0.0f);
        info.startSection.width = 48.0f;
        info.endSection.position = glm::vec3(centre + 100.0f, 0.0f, 0.0f);
        info.endSection.width = 48.0f;
        info.bounds.centre = glm::vec3(centre, 0.0f, 0.0f);
        info.bounds.radius = 100.0f;
        info.isTrackEnd = k == 0 || k == chunkCount - 1;
        auto* chunk = new TrackChunk(k, info);
        chunk->build(30);
        track->addChunk(chunk);
    }
    // Needs the finished track, so it comes after the loop.
    track->computeStartPositions(8);
    return track;
}

// Places a ship at rest above the centre line, at parameter t from 0 at the chunk's start to 1 at
// its end. The height is measured along the track's own up axis. chunkId has to belong to the
// track, as the chunk is used without a check.
Movement restingOn(const Track& track, int chunkId, float t, float height)
{
    const TrackChunk* chunk = track.getChunkConst(chunkId);
    const TrackProjection frame = chunk->transformAt(t);
    Movement movement(frame.position + frame.orientation * glm::vec3(0.0f, height, 0.0f), glm::vec3(0.0f), 0.0f);
    movement.orientation = frame.orientation;
    return movement;
}

// Angle in the ground plane from +X towards +Z, between -pi and pi. A nose along +Z gives pi / 2,
// which is a negative rotation about +Y.
float headingOf(const Movement& movement)
{
    const glm::vec3 f = movement.orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(f.z, f.x);
}

PhysicsRig::PhysicsRig(int chunkCount)
    : logic(true, false),
      track(makeStraightTrack(chunkCount)),
      physics(logic.getPlayerManager(), logic.getBonusManager(), logic.getMineManager()),
      players(*logic.getPlayerManager())
{
    logic.addListener(&listener);
    physics.setTrack(track.get());
}

PhysicsRig::~PhysicsRig()
{
    // Runs before the members are destroyed, so logic no longer points to the listener by the time
    // either of them goes away.
    logic.removeListener(&listener);
}

// The player belongs to the manager; the reference is good until that player is removed.
IPlayer& PhysicsRig::addShip(const std::string& name, const Movement& at)
{
    IPlayer* p = players.addPlayer(name);
    p->setMovement(at);
    return *p;
}

int ScriptedRandom::next()
{
    // Until armed, numbers come from the real generator and neither counter changes.
    if (!_armed)
        return WELL512Random::next();
    if (_script.empty())
    {
        // An exhausted script yields 0 and is counted apart. With 5 and 2 scripted, three draws
        // give 5, 2, 0 and add two scripted draws and one unscripted.
        ++_unscriptedDraws;
        return 0;
    }
    const int value = _script.front();
    _script.pop_front();
    ++_scriptedDraws;
    return value;
}

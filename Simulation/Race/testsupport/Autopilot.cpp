#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
// The motion law turns by 0.035 rad per step at full turn.
constexpr float TURN_STEP = 0.035f;
// Below 1 to take a heading error out over a few steps, without overshoot.
constexpr float STEERING_GAIN = 0.5f;
}

Autopilot::Autopilot(IGameLogic& logic, float lookAhead) : _logic(logic), _lookAhead(lookAhead)
{
}

void Autopilot::drive()
{
    Track* track = _logic.getTrack();
    if (track == nullptr || track->isEmpty())
        return;
    // The inputs go in through the race's own entry, as the server's input
    // messages do, so they count only while the race is on. It takes the
    // player manager's lock: collect during the pass, apply after it.
    struct Command
    {
        int id;
        float turn;
    };
    std::vector<Command> commands;
    _logic.getPlayerManager()->forEachPlayer([&](IPlayer& player) {
        if (!player.isAlive() || player.hasFinished())
            return;
        commands.push_back({player.getId(), steer(*track, player, _lookAhead)});
        if (player.hasBonus())
            player.requestBonusUse();
    });
    for (const Command& command : commands)
        _logic.setPlayerInput(command.id, command.turn, 1.0f, 0.0f, 0.0f);
}

float Autopilot::steer(Track& track, const IPlayer& player, float lookAhead)
{
    const Movement& movement = player.getMovement();
    const TrackChunk* chunk = track.findChunk(movement.position);
    if (chunk == nullptr)
        return 0.0f;
    const TrackProjection here = chunk->project(movement.position);
    const float length = 2.0f * chunk->getGenerationInfo().bounds.radius;
    float t = here.t + (length > 0.0f ? lookAhead / length : 0.0f);
    if (t > 1.0f)
    {
        if (const TrackChunk* next = track.getChunkConst(chunk->getId() + 1))
        {
            chunk = next;
            t -= 1.0f;
        }
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 target = chunk->transformAt(t).position;
    const glm::vec3 local = glm::conjugate(movement.orientation) * (target - movement.position);
    // A positive turn turns the ship towards its local +Z.
    const float error = std::atan2(local.z, local.x);
    if (!std::isfinite(error))
        return 0.0f;
    return std::clamp(STEERING_GAIN * error / TURN_STEP, -1.0f, 1.0f);
}

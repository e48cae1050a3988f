#include <cmath>

#include "IBonus.h"
#include "IBonusManager.h"
#include "IGameLogic.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "Runtime/EventBonusCreated.h"
#include "Runtime/EventBonusTaken.h"
#include "Runtime/EventBonusUsed.h"
#include "Runtime/EventMineCollision.h"
#include "Runtime/EventMineSpawned.h"
#include "Runtime/EventPlayerInformations.h"
#include "Runtime/EventWarmUpTime.h"

namespace
{

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const glm::quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A pose from the server that is not made of finite numbers would spread
// through the motion law into every later step; such a message is dropped.
bool isFinite(const Movement& m)
{
    return isFinite(m.position) && isFinite(m.orientation) && isFinite(m.velocity);
}

} // namespace

EventWarmUpTime::EventWarmUpTime(uint32_t seconds)
    : _seconds(seconds)
{
}

void EventWarmUpTime::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    if (!logic->getTrack()) {
        Logger::instance().error("[Network] Warm-up received before the track was generated; ignored");
        return;
    }
    logic->start(static_cast<int>(_seconds));
}

EventPlayerInformations::EventPlayerInformations(uint32_t id, uint32_t rank,
                                                 const Movement& movement,
                                                 const ControlFactors& controls)
    : _id(id)
    , _rank(rank)
    , _movement(movement)
    , _controls(controls)
{
}

void EventPlayerInformations::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    if (!isFinite(_movement)) {
        Logger::instance().error("[Network] Player information for #{} holds a pose that is not finite; ignored",
                                 _id);
        return;
    }
    logic->getPlayerManager()->applyToPlayer(static_cast<int>(_id), [this](IPlayer& player) {
        player.setRank(static_cast<int>(_rank));
        // Only the pose and the velocity come from the server; the yaw rate
        // and the rest stay the mirror's own.
        Movement& movement = player.getMovement();
        movement.position = _movement.position;
        movement.orientation = _movement.orientation;
        movement.velocity = _movement.velocity;
        player.setControls(_controls.getTurn(), _controls.getThrust(), _controls.getBrake(), 0.0f);
    });
}

EventBonusCreated::EventBonusCreated(uint32_t id, const Movement& movement, uint32_t effect,
                                     uint32_t chunkId)
    : _id(id)
    , _movement(movement)
    , _effect(effect)
    , _chunkId(chunkId)
{
}

void EventBonusCreated::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    if (_effect >= static_cast<uint32_t>(BonusType::COUNT)) {
        Logger::instance().error("[Network] Bonus #{} of unknown type {} ignored", _id, _effect);
        return;
    }
    if (!isFinite(_movement)) {
        Logger::instance().error("[Network] Bonus #{} placed at a position that is not finite; ignored", _id);
        return;
    }
    logic->getBonusManager()->createBonus(_id, static_cast<int>(_effect), _movement,
                                          static_cast<int>(_chunkId));
}

EventBonusTaken::EventBonusTaken(uint32_t bonusId, uint32_t playerId)
    : _bonusId(bonusId)
    , _playerId(playerId)
{
}

void EventBonusTaken::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    IPlayerManager* players = logic->getPlayerManager();
    IBonusManager* bonuses = logic->getBonusManager();
    const int bonusId = static_cast<int>(_bonusId);
    bool taken = false;
    // Lock order: player manager, then bonus manager.
    players->applyToPlayer(static_cast<int>(_playerId), [players, bonuses, bonusId, &taken](IPlayer& player) {
        bonuses->applyToBonus(bonusId, [players, &player, &taken](IBonus& bonus) {
            players->takeBonus(player, bonus);
            taken = true;
        });
    });
    // A taken bonus now belongs to its player and leaves quietly. One that
    // nobody here could take (the player is unknown to the mirror) would
    // belong to no one and stay on screen: it leaves with a notice instead,
    // and the manager keeps it until the race ends.
    bonuses->removeBonus(bonusId, !taken);
}

EventBonusUsed::EventBonusUsed(uint32_t playerId)
    : _playerId(playerId)
{
}

void EventBonusUsed::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    IPlayerManager* players = logic->getPlayerManager();
    players->applyToPlayer(static_cast<int>(_playerId),
                           [players](IPlayer& player) { players->useBonus(player); });
}

EventMineSpawned::EventMineSpawned(uint32_t id, const Movement& movement, uint32_t chunkId)
    : _id(id)
    , _movement(movement)
    , _chunkId(chunkId)
{
}

void EventMineSpawned::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    if (!isFinite(_movement)) {
        Logger::instance().error("[Network] Mine #{} placed at a position that is not finite; ignored", _id);
        return;
    }
    logic->getMineManager()->createMine(_id, _movement, static_cast<int>(_chunkId));
}

EventMineCollision::EventMineCollision(uint32_t mineId, uint32_t /*playerId*/)
    : _mineId(mineId)
{
}

void EventMineCollision::apply(IGameLogic* logic)
{
    if (!logic)
        return;
    logic->getMineManager()->removeMine(static_cast<int>(_mineId), true);
}

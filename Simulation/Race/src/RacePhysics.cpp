#include "RacePhysics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "BulletContext.h"
#include "ControlFactors.h"
#include "Effect.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
const glm::vec3 AXIS_X(1.0f, 0.0f, 0.0f);
const glm::vec3 AXIS_Y(0.0f, 1.0f, 0.0f);

constexpr float YAW_GAIN_SPEED = 0.5f;
constexpr float YAW_GAIN_OFFSET = 1.0f;
constexpr float YAW_GAIN_BASE = 0.2f;
constexpr float YAW_DAMPING = 5.0f;
constexpr float LIFT_HEIGHT = 2.0f;
constexpr float LIFT_GAIN = 10.0f;
constexpr float TRACK_BAND_TOP = 2.0f;
constexpr float LATERAL_MARGIN = 0.7f;
constexpr float FALL_FACTOR = 0.6f;
constexpr float SET_BACK_PARAMETER = 0.25f;
constexpr float SET_BACK_SPACING = 1.5f;
constexpr float BUMP_SECONDS = 0.5f;

// a along b: (a.b / b.b) b; a zero b has no direction and gives zero.
glm::vec3 along(const glm::vec3& a, const glm::vec3& b)
{
    const float bb = glm::dot(b, b);
    if (!(bb > 0.0f))
        return glm::vec3(0.0f);
    return b * (glm::dot(a, b) / bb);
}

glm::vec3 across(const glm::vec3& a, const glm::vec3& b)
{
    return a - along(a, b);
}

// normalize() of a zero vector divides by zero; the caller gives the fallback.
bool normalizeOr(glm::vec3& v, const glm::vec3& fallback)
{
    const float lengthSquared = glm::dot(v, v);
    if (lengthSquared > 0.0f && std::isfinite(lengthSquared))
    {
        v = glm::normalize(v);
        return true;
    }
    v = fallback;
    return false;
}

// The first object of a manager's pass lying closer than `distance` to the
// point; the caller acts on it after the pass, which holds the manager's lock.
template<typename Item, typename Pass>
Item* firstWithin(Pass pass, const glm::vec3& point, float distance)
{
    Item* found = nullptr;
    pass([&](Item& item) {
        if (found == nullptr && glm::length(point - item.getMovement().position) < distance)
            found = &item;
    });
    return found;
}
}

RacePhysics::RacePhysics(IPlayerManager* players, IBonusManager* bonuses, IMineManager* mines)
    : _linearDrag(4.0f),
      _quadraticDrag(0.01f),
      _lateralFriction(30.0f),
      _brakeStrength(30.0f),
      _players(players),
      _bonuses(bonuses),
      _mines(mines)
{
    _bullet.reset(new BulletContext());
}

RacePhysics::~RacePhysics()
{
    _bullet.reset();
}

void RacePhysics::setTrack(Track* track)
{
    _track = track;
    _projected.clear();
    _bullet->addTrack(track);
}

unsigned RacePhysics::update(float dt, bool authoritative)
{
    if (_track == nullptr || _track->isEmpty())
        return 0;

    // A step of no time moves nothing (the surface hold divides by dt).
    const bool moves = dt > 0.0f && std::isfinite(dt);
    unsigned count = 0;
    _players->forEachPlayer([&](IPlayer& player) {
        if (player.hasFinished() || !player.isAlive())
            return;
        if (moves)
        {
            const Movement before(player.getMovement());
            const ControlFactors inputs(player.getControls());
            if (stepPlayer(dt, player.getMovement(), inputs, player))
                _players->playerFell(player, before);
            checkFinish(player);
        }
        if (!player.hasFinished())
        {
            if (authoritative && moves)
            {
                checkShipContacts(player);
                checkMineContact(player);
                if (!player.hasBonus())
                    checkBonusContact(player);
            }
            ++count;
        }
    });
    return count;
}

bool RacePhysics::stepPlayer(float dt, Movement& M, const ControlFactors& inputs, IPlayer& S)
{
    const glm::vec3 v = M.velocity;
    const float F = S.getThrustForce();
    const float m = S.getMass();

    // 1. The chunk under the ship and the ship's place on it.
    TrackChunk* chunk = _track->findChunk(M.position);
    if (chunk == nullptr)
        return false;
    TrackProjection P = project(S, *chunk, M.position);

    // 2.-3. Stand the ship on the track's up direction, keeping its heading.
    const glm::vec3 up = P.orientation * AXIS_Y;
    glm::vec3 f = across(M.orientation * AXIS_X, up);
    // Heading straight up or down: fall back to the track's own direction.
    if (!normalizeOr(f, glm::vec3(0.0f)))
    {
        f = across(P.orientation * AXIS_X, up);
        normalizeOr(f, AXIS_X);
    }
    const glm::vec3 s = glm::cross(f, up);
    M.orientation = glm::quat_cast(glm::mat3(f, up, s));

    // 4. Yaw law, then the turn of this step about the ship's own up axis.
    const float u = inputs.getTurn();
    // Only the presentation reads the yaw rate, but a value that is not a
    // number would never leave it again.
    if (!std::isfinite(M.yawRate))
        M.yawRate = 0.0f;
    const float target = (std::log(glm::length(YAW_GAIN_SPEED * v) + YAW_GAIN_OFFSET) + YAW_GAIN_BASE) * u;
    M.yawRate = std::clamp(M.yawRate + (target - YAW_DAMPING * M.yawRate) * dt, -YAW_RATE_LIMIT, YAW_RATE_LIMIT);
    M.orientation = M.orientation * glm::angleAxis(-TURN_STEP * u, AXIS_Y);

    // 5. Diagnostic table.
    _projectionLog.write(static_cast<float>(chunk->getId()) + P.t, std::fabs(P.local.x));

    // 6. Forces, with f and s from before this step's turn.
    glm::vec3 sum(0.0f);
    sum += -GRAVITY * up;
    sum += (f * inputs.getThrust()) * F;
    sum += -along(v, f) * inputs.getBrake() * _brakeStrength;
    sum += -along(v, s) * _lateralFriction;
    sum += -v * _linearDrag;
    sum += -v * glm::length(v) * _quadraticDrag;
    if (P.local.y > LIFT_HEIGHT)
    {
        const float p = glm::length(across(v, up));
        if (p > 0.0f)
            sum += M.orientation * glm::vec3(0.0f, LIFT_GAIN * (LIFT_HEIGHT - p), 0.0f);
    }

    // 7. Acceleration.
    const glm::vec3 a = sum * (1.0f / m);
    glm::vec3 v2 = v + a * dt;

    // 8. Surface hold while over the track at the start of the step.
    if (isOverTrack(P))
    {
        const glm::vec3 q = M.position + ((v + v2) * dt) * 0.5f;
        const glm::vec3 d = along(P.position, up) - along(q, up);
        if (glm::dot(up, d + up * HOVER_HEIGHT) > 0.0f)
            v2 = v2 + (d + up * HOVER_HEIGHT) * (1.0f / dt);
        v2 = v2 - along(v2, s);
    }

    // 9. Integrate.
    M.position = M.position + ((v + v2) * dt) * 0.5f;
    M.velocity = v2;

    // 10. Off the track: set back where the step started.
    if (hasFallen(S, M, *chunk))
    {
        if (chunk == _track->chunks().front())
        {
            // Falling off the last chunk: a quarter into the one before it,
            // if the track still has it.
            if (const TrackChunk* previous = _track->getChunkConst(chunk->getId() - 1))
                P = previous->transformAt(SET_BACK_PARAMETER);
        }
        setBack(M, P);
        return true;
    }
    return false;
}

bool RacePhysics::isOverTrack(const TrackProjection& P)
{
    return P.local.y > 0.0f && P.local.y < TRACK_BAND_TOP && P.width * 0.5f > P.local.z - LATERAL_MARGIN &&
           P.local.z + LATERAL_MARGIN > -P.width * 0.5f;
}

TrackProjection RacePhysics::project(const IPlayer& player, const TrackChunk& chunk, const glm::vec3& position)
{
    auto it = _projected.find(&player);
    if (it != _projected.end() && it->second.chunk == &chunk && it->second.position == position)
        return it->second.projection;
    const TrackProjection projection = chunk.project(position);
    _projected[&player] = Projected{&chunk, position, projection};
    return projection;
}

bool RacePhysics::hasFallen(const IPlayer& player, const Movement& M, const TrackChunk& chunk)
{
    const TrackProjection Q = project(player, chunk, M.position);
    const float distance = glm::length(M.position - Q.position);
    // A pose that is no longer a number is off the track too: setting it
    // back is the only way to bring it back.
    return !(distance <= FALL_FACTOR * chunk.getGenerationInfo().bounds.radius);
}

void RacePhysics::setBack(Movement& M, const TrackProjection& P)
{
    M.velocity = glm::vec3(0.0f);
    M.orientation = P.orientation;
    float k = 0.0f;
    bool occupied = true;
    while (occupied)
    {
        M.position = P.position + P.orientation * glm::vec3(k, 1.0f, 0.0f);
        k += SET_BACK_SPACING;
        occupied = false;
        _players->forEachPlayerUnlocked([&](IPlayer& other) {
            if (occupied || &other.getMovement() == &M)
                return;
            const float minimum = SET_BACK_SPACING * IPlayer::SHIP_RADIUS + other.getRadius();
            if (glm::length(M.position - other.getMovement().position) < minimum)
                occupied = true;
        });
    }
}

void RacePhysics::checkFinish(IPlayer& player)
{
    const glm::vec3& position = player.getMovement().position;
    TrackChunk* chunk = _track->findChunk(position);
    if (chunk != nullptr && chunk == _track->chunks().front() && isOverTrack(chunk->project(position)))
        _players->finishPlayer(player);
}

void RacePhysics::checkShipContacts(IPlayer& S)
{
    _players->forEachPlayerUnlocked([&](IPlayer& O) {
        if (&O == &S)
            return;
        if (glm::length(S.getMovement().position - O.getMovement().position) < S.getRadius() + O.getRadius())
        {
            S.addEffect(new Effect(EffectType::Bump, BUMP_SECONDS));
            O.addEffect(new Effect(EffectType::Bump, BUMP_SECONDS));
            _players->playersCollided(S, O);
            resolveShipContact(S, O);
        }
    });
}

void RacePhysics::resolveShipContact(IPlayer& S, IPlayer& O)
{
    glm::vec3 n = S.getMovement().position - O.getMovement().position;
    // Two ships at the very same point have no contact normal: no bounce.
    if (!normalizeOr(n, glm::vec3(0.0f)))
        return;
    const glm::vec3 vS = S.getMovement().velocity;
    const glm::vec3 vO = O.getMovement().velocity;
    const glm::vec3 vSn = along(vS, n);
    const glm::vec3 vSt = vS - vSn;
    const glm::vec3 vOn = along(vO, -n);
    const glm::vec3 vOt = vO - vOn;
    const float mS = S.getMass();
    const float mO = O.getMass();
    const bool shieldO = O.hasEffect(EffectType::Shield);
    const bool shieldS = S.hasEffect(EffectType::Shield);
    if (shieldO)
        S.getMovement().velocity = (2.0f * mO) * vOn / (mS + mO) + (mS - mO) * vSn / (mS + mO) + vSt;
    if (!shieldS)
        O.getMovement().velocity = (mO - mS) * vOn / (mS + mO) + (2.0f * mS) * vSn / (mS + mO) + vOt;
}

void RacePhysics::checkMineContact(IPlayer& S)
{
    const Mine* found = firstWithin<Mine>(
        [this](std::function<void(Mine&)> visit) { _mines->forEachMine(std::move(visit)); }, S.getMovement().position,
        IPlayer::SHIP_RADIUS + Mine::RADIUS);
    if (found == nullptr)
        return;
    _players->mineCollision(S, *found);
    _mines->removeMine(static_cast<int>(found->getId()), true);
}

void RacePhysics::checkBonusContact(IPlayer& S)
{
    IBonus* found = firstWithin<IBonus>(
        [this](std::function<void(IBonus&)> visit) { _bonuses->forEachBonus(std::move(visit)); },
        S.getMovement().position, IPlayer::SHIP_RADIUS + IBonus::RADIUS);
    if (found == nullptr)
        return;
    if (_bonuses->removeBonus(found->getId(), false))
        _players->takeBonus(S, *found);
}

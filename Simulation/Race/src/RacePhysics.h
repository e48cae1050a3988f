#pragma once

#include <memory>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "Movement.h"
#include "ProjectionTable.h"
#include "TrackChunk.h"

class BulletContext;
class ControlFactors;
class IBonusManager;
class IMineManager;
class IPlayer;
class IPlayerManager;
class Track;

// The ships' motion law: one step per racing update for every ship alive and
// racing, the surface hold, falls and set-backs, the finish rule and, in an
// authoritative race, contacts with ships, mines and bonuses.
// Also writes the diagnostic table proj.csv (ProjectionTable).
class RacePhysics
{
public:
    static constexpr float GRAVITY = 450.0f;
    static constexpr float HOVER_HEIGHT = 1.0f;
    static constexpr float TURN_STEP = 0.035f;
    static constexpr float YAW_RATE_LIMIT = 2.6f;

    RacePhysics(IPlayerManager* players, IBonusManager* bonuses, IMineManager* mines);
    ~RacePhysics();

    RacePhysics(const RacePhysics&) = delete;
    RacePhysics& operator=(const RacePhysics&) = delete;

    void setTrack(Track* track);

    // One step of dt seconds; returns how many ships are still racing.
    // A step of no time (dt <= 0 or not a number) moves nothing.
    unsigned update(float dt, bool authoritative);

    // chunk.project(position), remembered per ship: a ship is projected at
    // the end of its step, for the ranking, and at the start of its next
    // step, each time at the same point. Same inputs, same result.
    TrackProjection project(const IPlayer& player, const TrackChunk& chunk, const glm::vec3& position);

    // For tests: whether the table is being written.
    bool isProjectionLogOpen() const { return _projectionLog.isOpen(); }

private:
    bool stepPlayer(float dt, Movement& movement, const ControlFactors& inputs, IPlayer& player);
    static bool isOverTrack(const TrackProjection& projection);
    bool hasFallen(const IPlayer& player, const Movement& movement, const TrackChunk& chunk);
    void setBack(Movement& movement, const TrackProjection& projection);
    void checkFinish(IPlayer& player);
    void checkShipContacts(IPlayer& player);
    static void resolveShipContact(IPlayer& first, IPlayer& second);
    void checkMineContact(IPlayer& player);
    void checkBonusContact(IPlayer& player);

    float _linearDrag;
    float _quadraticDrag;
    float _lateralFriction;
    float _brakeStrength;
    IPlayerManager* _players;
    IBonusManager* _bonuses;
    IMineManager* _mines;
    Track* _track = nullptr;
    ProjectionTable _projectionLog;
    std::unique_ptr<BulletContext> _bullet;

    struct Projected
    {
        const TrackChunk* chunk;
        glm::vec3 position;
        TrackProjection projection;
    };
    std::unordered_map<const IPlayer*, Projected> _projected;
};

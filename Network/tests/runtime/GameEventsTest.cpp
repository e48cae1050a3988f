// What each race event does to a real mirror logic, GameLogic(false, false).
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "GameLogic.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IGameLogicListener.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Runtime/EventBonusCreated.h"
#include "Runtime/EventBonusTaken.h"
#include "Runtime/EventBonusUsed.h"
#include "Runtime/EventConnected.h"
#include "Runtime/EventMineCollision.h"
#include "Runtime/EventMineSpawned.h"
#include "Runtime/EventPlayerInformations.h"
#include "Runtime/EventWarmUpTime.h"
#include "TestDoubles.h"

namespace
{

using Log = std::vector<std::string>;

// Writes each overridden callback as one line of text, in call order, so comparing the whole log
// checks which callbacks ran, with which ids and in which order. Callbacks that no case expects
// are written too, so a stray one makes the comparison fail.
class ListenerLog : public IGameLogicListener
{
public:
    // Grows until a case clears it. Cases that need earlier events to set the scene clear it
    // afterwards, so what is left comes from the event under test.
    Log events;

    void onCountdown(int remaining) override { events.push_back("countdown " + std::to_string(remaining)); }
    void onBonusCreated(const IBonus& b) override { events.push_back("bonusCreated " + std::to_string(b.getId())); }
    void onBonusRemoved(const IBonus& b) override { events.push_back("bonusRemoved " + std::to_string(b.getId())); }
    void onPlayerTookBonus(const IPlayer& p, const IBonus& b) override
    {
        events.push_back("tookBonus " + std::to_string(p.getId()) + " " + std::to_string(b.getId()));
    }
    void onPlayerUsedBonus(const IPlayer& p, const IBonus& b) override
    {
        events.push_back("usedBonus " + std::to_string(p.getId()) + " " + std::to_string(b.getId()));
    }
    void onMineSpawned(const Mine& m) override { events.push_back("mineSpawned " + std::to_string(m.getId())); }
    void onMineCollision(const IPlayer& p, const Mine& m) override
    {
        events.push_back("mineCollision " + std::to_string(p.getId()) + " " + std::to_string(m.getId()));
    }
    void onMineRemoved(const Mine& m) override { events.push_back("mineRemoved " + std::to_string(m.getId())); }
    void onPlayerDied(const IPlayer& p) override { events.push_back("died " + std::to_string(p.getId())); }
    void onChunkRemoved(unsigned id) override { events.push_back("chunkRemoved " + std::to_string(id)); }
    // Only the id is kept. The movement is dropped, so the log can't tell two falls of the same
    // ship apart.
    void onPlayerFell(const IPlayer& p, const Movement&) override { events.push_back("fell " + std::to_string(p.getId())); }
    void onPlayerFinished(const IPlayer& p) override { events.push_back("finished " + std::to_string(p.getId())); }
    void onPlayersCollided(const IPlayer&, const IPlayer&) override { events.push_back("collided"); }
    void onGameStarted() override { events.push_back("gameStarted"); }
};

// A copy of one player's values, taken inside the manager's callback, so that checks can compare
// them later without holding on to the player itself.
struct PlayerState
{
    glm::vec3 position{0.0f};
    // glm takes w first, so this is the identity rotation.
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    float yawRate = 0.0f;
    int rank = 0;
    float turn = 0.0f, thrust = 0.0f, brake = 0.0f, pitch = 0.0f;
    bool hasBonus = false;
    // -1 means that no bonus is held. The ids used in these cases are positive, so the two can't
    // be confused.
    int bonusId = -1;
    unsigned boosts = 0;
    unsigned mineHits = 0;
};

// Fills the copy from within applyToPlayer. If the callback does not run for an id, the defaults
// above come back: origin, rank 0, no bonus.
PlayerState stateOf(IGameLogic& logic, int id)
{
    PlayerState s;
    logic.getPlayerManager()->applyToPlayer(id, [&s](IPlayer& p) {
        const Movement& m = p.getMovement();
        s.position = m.position;
        s.orientation = m.orientation;
        s.velocity = m.velocity;
        s.yawRate = m.yawRate;
        s.rank = p.getRank();
        s.turn = p.getControls().getTurn();
        s.thrust = p.getControls().getThrust();
        s.brake = p.getControls().getBrake();
        s.pitch = p.getControls().getPitch();
        s.hasBonus = p.hasBonus();
        // The pointer is tested first because a player without a bonus has none to ask for an id.
        s.bonusId = p.getBonus() ? p.getBonus()->getId() : -1;
        // The argument selects the kind of effect to count. Using a bonus of type 0 is expected to
        // raise the count for 1, and a mine collision event must leave the count for 2 at zero.
        s.boosts = p.countEffects(1);
        s.mineHits = p.countEffects(2);
    });
    return s;
}

// Lists ids in the order the manager visits them, duplicates included, so comparing with {7} also
// proves that there is exactly one bonus.
std::vector<int> bonusIds(IGameLogic& logic)
{
    std::vector<int> ids;
    logic.getBonusManager()->forEachBonus([&ids](IBonus& b) { ids.push_back(b.getId()); });
    return ids;
}

std::vector<unsigned> mineIds(IGameLogic& logic)
{
    std::vector<unsigned> ids;
    logic.getMineManager()->forEachMine([&ids](Mine& m) { ids.push_back(m.getId()); });
    return ids;
}

// A movement at the given position with the other constructor arguments zero. A NaN coordinate
// goes in unchanged, which the cases about dropped messages rely on.
Movement at(float x, float y, float z)
{
    return Movement(glm::vec3(x, y, z), glm::vec3(0.0f), 0.0f);
}

// The mirror of these tests: players 11 "ann" and 22 "ben", one listener.
struct Mirror
{
    GameLogic logic{false, false};
    ListenerLog listener;

    Mirror()
    {
        logic.addListener(&listener);
        logic.getPlayerManager()->addPlayer(11, "ann");
        logic.getPlayerManager()->addPlayer(22, "ben");
    }
    // The logic holds a plain pointer to the listener. Members are destroyed in reverse order, so
    // the listener goes before the logic; unregistering here keeps the logic from being left with
    // a dead pointer.
    ~Mirror() { logic.removeListener(&listener); }

    // Takes ownership of the event and deletes it once applied, even if applying throws. There is
    // no queue in between, so the log and the mirror can be read as soon as this returns.
    void apply(IEvent* raw)
    {
        std::unique_ptr<IEvent> event(raw);
        event->apply(&logic);
    }
};

// NaN compares unequal even to itself, so the cases that send it check that the old values stayed
// or that nothing was added.
const float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(GameEvents, EachRaceEventChangesTheMirror)
{
    // One row of the table. The event is a factory, so it is created only when its row runs, and
    // its ownership passes straight to Mirror::apply.
    struct Case
    {
        std::string name;
        // May be empty, written as nullptr, when a fresh mirror is all the case needs.
        std::function<void(Mirror&)> arrange;
        std::function<IEvent*()> event;
        std::function<void(Mirror&)> check;
    };

    const std::vector<Case> cases = {
        {"warm-up starts the race with that many seconds",
         [](Mirror& m) { m.logic.generateTrack(1234); },
         [] { return new EventWarmUpTime(3); },
         [](Mirror& m) {
             EXPECT_EQ(m.logic.getState(), IGameLogic::WarmUp);
             // The whole log is compared, so this also says that no countdown callback comes while
             // the event is being applied.
             EXPECT_EQ(m.listener.events, Log{"gameStarted"});
             // Ships are placed on the start grid.
             EXPECT_NE(stateOf(m.logic, 11).position, glm::vec3(0.0f));
             // Being away from the origin is not enough: the two ships must not share a place
             // either.
             EXPECT_NE(stateOf(m.logic, 11).position, stateOf(m.logic, 22).position);
         }},
        {"warm-up of 0 races at once",
         [](Mirror& m) { m.logic.generateTrack(1234); },
         [] { return new EventWarmUpTime(0); },
         [](Mirror& m) { EXPECT_EQ(m.logic.getState(), IGameLogic::Racing); }},
        {"warm-up before any track is ignored",
         nullptr,
         [] { return new EventWarmUpTime(5); },
         [](Mirror& m) {
             // No track was generated, so the 5 seconds have no effect: the state stays as
             // constructed and no start is announced.
             EXPECT_EQ(m.logic.getState(), IGameLogic::Created);
             EXPECT_TRUE(m.listener.events.empty());
         }},
        {"player information overwrites pose, velocity, rank and inputs, pitch 0",
         [](Mirror& m) {
             // Gives the ship values that differ from what the event brings. Those the event must
             // replace would show if left alone, and those it must not touch would show if reset.
             m.logic.getPlayerManager()->applyToPlayer(11, [](IPlayer& p) {
                 p.getMovement().yawRate = 0.7f;
                 p.getMovement().extraVectors[2] = glm::vec3(9.0f);
                 p.setControls(-1.0f, 0.0f, 1.0f, 0.9f);
             });
         },
         [] {
             Movement m(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f), 0.0f);
             // Four halves give a length of 1 (4 x 0.25), so this is a valid rotation, and 0.5 is
             // exact in a float, which lets the check compare with plain equality.
             m.orientation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
             m.velocity = glm::vec3(4.0f, 5.0f, 6.0f);
             // The control factors are turn, thrust and brake. They carry no pitch, which is why
             // the earlier 0.9 is expected to become 0.
             return new EventPlayerInformations(11, 2, m, ControlFactors(0.5f, 1.0f, 0.25f));
         },
         [](Mirror& m) {
             const PlayerState s = stateOf(m.logic, 11);
             EXPECT_EQ(s.position, glm::vec3(1.0f, 2.0f, 3.0f));
             EXPECT_EQ(s.orientation, glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
             EXPECT_EQ(s.velocity, glm::vec3(4.0f, 5.0f, 6.0f));
             // Still the value from the arrange step: the yaw rate is not taken from the event's
             // movement.
             EXPECT_FLOAT_EQ(s.yawRate, 0.7f);
             EXPECT_EQ(s.rank, 2);
             EXPECT_FLOAT_EQ(s.turn, 0.5f);
             EXPECT_FLOAT_EQ(s.thrust, 1.0f);
             EXPECT_FLOAT_EQ(s.brake, 0.25f);
             EXPECT_FLOAT_EQ(s.pitch, 0.0f);
             m.logic.getPlayerManager()->applyToPlayer(11, [](IPlayer& p) {
                 // Like the yaw rate, the extra vectors belong to the mirror's own ship and
                 // survive the update.
                 EXPECT_EQ(p.getMovement().extraVectors[2], glm::vec3(9.0f));
             });
             // The other ship is untouched.
             EXPECT_EQ(stateOf(m.logic, 22).position, glm::vec3(0.0f));
         }},
        {"player information for an unknown id changes nothing",
         nullptr,
         [] { return new EventPlayerInformations(99, 1, at(5, 5, 5), ControlFactors(1.0f, 1.0f, 1.0f)); },
         [](Mirror& m) {
             // Both known ships are checked, so an update for 99 that landed on either of them
             // would be caught by position 5, 5, 5 or rank 1.
             for (int id : {11, 22}) {
                 EXPECT_EQ(stateOf(m.logic, id).position, glm::vec3(0.0f));
                 EXPECT_EQ(stateOf(m.logic, id).rank, 0);
             }
         }},
        {"player information with a position that is not a number is dropped",
         nullptr,
         [] { return new EventPlayerInformations(11, 3, at(NaN, 0, 0), ControlFactors(1.0f, 1.0f, 0.0f)); },
         [](Mirror& m) {
             EXPECT_EQ(stateOf(m.logic, 11).position, glm::vec3(0.0f));
             // One bad coordinate drops the whole message: the rank of 3, valid in itself, is not
             // taken over either.
             EXPECT_EQ(stateOf(m.logic, 11).rank, 0);
         }},
        {"bonus created is listed with the server's id, type and chunk",
         nullptr,
         [] { return new EventBonusCreated(7, at(1, 2, 3), 3, 12); },
         [](Mirror& m) {
             // A failed ASSERT leaves only this check function, so the remaining cases still run.
             // It comes first because the callback below needs a listed bonus to look at.
             ASSERT_EQ(bonusIds(m.logic), std::vector<int>{7});
             m.logic.getBonusManager()->applyToBonus(7, [](IBonus& b) {
                 // Id 7, type 3 and chunk 12 all differ, so a mix-up between them would show.
                 EXPECT_EQ(b.getType(), 3);
                 EXPECT_EQ(b.getChunkId(), 12);
                 EXPECT_EQ(b.getMovement().position, glm::vec3(1.0f, 2.0f, 3.0f));
             });
             EXPECT_EQ(m.listener.events, Log{"bonusCreated 7"});
         }},
        {"bonus of an unknown type is dropped",
         nullptr,
         [] { return new EventBonusCreated(8, at(0, 0, 0), 9, 1); },
         [](Mirror& m) {
             EXPECT_TRUE(bonusIds(m.logic).empty());
             EXPECT_TRUE(m.listener.events.empty());
         }},
        {"bonus taken goes to the player and leaves the list without a removal event",
         [](Mirror& m) { m.apply(new EventBonusCreated(7, at(0, 0, 0), 0, 1)); m.listener.events.clear(); },
         [] { return new EventBonusTaken(7, 22); },
         [](Mirror& m) {
             EXPECT_TRUE(bonusIds(m.logic).empty());
             // The bonus keeps its id when it moves from the list to the player.
             EXPECT_EQ(stateOf(m.logic, 22).bonusId, 7);
             EXPECT_FALSE(stateOf(m.logic, 11).hasBonus);
             // The event takes the bonus id first, while the log puts the player first. A
             // "bonusRemoved 7" beside this line would fail the comparison.
             EXPECT_EQ(m.listener.events, Log{"tookBonus 22 7"});
         }},
        {"bonus taken by an unknown player gives nothing but still removes the bonus, with a notice",
         [](Mirror& m) { m.apply(new EventBonusCreated(7, at(0, 0, 0), 0, 1)); m.listener.events.clear(); },
         [] { return new EventBonusTaken(7, 99); },
         [](Mirror& m) {
             EXPECT_TRUE(bonusIds(m.logic).empty());
             EXPECT_FALSE(stateOf(m.logic, 11).hasBonus);
             EXPECT_FALSE(stateOf(m.logic, 22).hasBonus);
             // Nobody holds it, so the scene must be told it is gone.
             EXPECT_EQ(m.listener.events, Log{"bonusRemoved 7"});
         }},
        {"bonus taken that the mirror does not list gives nothing",
         nullptr,
         [] { return new EventBonusTaken(8, 11); },
         [](Mirror& m) {
             // Player 11 exists, but bonus 8 was never created, so there is nothing to hand over
             // and nothing to announce.
             EXPECT_FALSE(stateOf(m.logic, 11).hasBonus);
             EXPECT_TRUE(m.listener.events.empty());
         }},
        {"bonus used applies the held bonus",
         [](Mirror& m) {
             // Creation must come before taking, since taking a bonus that is not listed gives the
             // player nothing.
             m.apply(new EventBonusCreated(7, at(0, 0, 0), 0, 1));
             m.apply(new EventBonusTaken(7, 11));
             m.listener.events.clear();
         },
         [] { return new EventBonusUsed(11); },
         [](Mirror& m) {
             EXPECT_FALSE(stateOf(m.logic, 11).hasBonus);
             EXPECT_EQ(stateOf(m.logic, 11).boosts, 1u);
             // The event names only the player. The 7 comes from the bonus that player was
             // holding.
             EXPECT_EQ(m.listener.events, Log{"usedBonus 11 7"});
         }},
        {"bonus used by a player without a bonus does nothing",
         nullptr,
         [] { return new EventBonusUsed(22); },
         [](Mirror& m) {
             EXPECT_EQ(stateOf(m.logic, 22).boosts, 0u);
             EXPECT_TRUE(m.listener.events.empty());
         }},
        {"mine spawned is listed with the server's id and chunk",
         nullptr,
         [] { return new EventMineSpawned(40, at(4, 0, 2), 5); },
         [](Mirror& m) {
             ASSERT_EQ(mineIds(m.logic), std::vector<unsigned>{40});
             // The list was just shown to hold mine 40 alone, so this visits that one mine.
             m.logic.getMineManager()->forEachMine([](Mine& mine) {
                 EXPECT_EQ(mine.getChunkId(), 5);
                 EXPECT_EQ(mine.getMovement().position, glm::vec3(4.0f, 0.0f, 2.0f));
             });
             EXPECT_EQ(m.listener.events, Log{"mineSpawned 40"});
         }},
        {"mine spawned at a position that is not a number is dropped",
         nullptr,
         [] { return new EventMineSpawned(41, at(0, NaN, 0), 5); },
         [](Mirror& m) { EXPECT_TRUE(mineIds(m.logic).empty()); }},
        {"mine collision only removes the mine, with notification",
         [](Mirror& m) { m.apply(new EventMineSpawned(40, at(0, 0, 0), 1)); m.listener.events.clear(); },
         [] { return new EventMineCollision(40, 11); },
         [](Mirror& m) {
             EXPECT_TRUE(mineIds(m.logic).empty());
             // The event names player 11, yet the player gets no effect of kind 2 and the log has
             // no "mineCollision" line. Only the mine's removal is carried out.
             EXPECT_EQ(stateOf(m.logic, 11).mineHits, 0u);
             EXPECT_EQ(m.listener.events, Log{"mineRemoved 40"});
         }},
        {"mine collision with an unknown mine changes nothing",
         [](Mirror& m) { m.apply(new EventMineSpawned(40, at(0, 0, 0), 1)); m.listener.events.clear(); },
         [] { return new EventMineCollision(41, 11); },
         [](Mirror& m) {
             // Mine 40 must stay: the event's id 41 has to match exactly.
             EXPECT_EQ(mineIds(m.logic), std::vector<unsigned>{40});
             EXPECT_TRUE(m.listener.events.empty());
         }},
        {"a lobby event applied to the mirror does nothing",
         nullptr,
         [] { return new EventConnected(true); },
         [](Mirror& m) {
             EXPECT_EQ(m.logic.getState(), IGameLogic::Created);
             EXPECT_TRUE(m.listener.events.empty());
             // The extra parentheses keep the macro from splitting its arguments at the comma
             // inside the braces.
             EXPECT_EQ(playerIds(m.logic), (std::vector<int>{11, 22}));
         }},
    };

    for (const Case& c : cases) {
        // All cases share one test, so this puts the case's name into any failure message.
        SCOPED_TRACE(c.name);
        // A new mirror for each case, so ids such as 7 and 40 can be reused and the order of the
        // table does not matter.
        Mirror mirror;
        // Calling an empty std::function would throw.
        if (c.arrange)
            c.arrange(mirror);
        // The event is already deleted when the check runs, so the check sees only what the mirror
        // and the listener kept.
        mirror.apply(c.event());
        c.check(mirror);
    }
}

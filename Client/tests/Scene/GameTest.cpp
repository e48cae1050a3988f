// The race controller on the headless engine: loading, warm-up, the
// reveal of the track, the answers to the simulation's events and the
// operations of the local players.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <Ogre.h>
#include <gtest/gtest.h>

#include "Autopilot.h"
#include "Countdown.h"
#include "HeadlessEngine.h"
#include "IBonus.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Scene/Game.h"
#include "Scene/IObject.h"
#include "Scene/VisibilityMasks.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
using namespace std::chrono_literals;
const float Frame = 1.0f / 60.0f;
// The countdown reports 3, 2, 1 and 0 a second apart, the first a second
// after the start: racing after four seconds.
const float WarmUp = 4.2f;

// Keeps each reported value in order, so a test sees repeated or skipped counts too. Returning
// true lets the count go on below zero.
struct CountdownRecorder : CountdownListener
{
    bool onCountdown(int remaining) override
    {
        values.push_back(remaining);
        return true;
    }
    std::vector<int> values;
};

// A pose with zeros for all but the position, for tests where only the place matters.
Movement at(const glm::vec3& position)
{
    return Movement(position, glm::vec3(0.0f), 0.0f);
}

// Most tests follow one course: load() builds the race, run(WarmUp) brings it to racing, then
// events are fired or a ship is placed and frames are run until the effect shows.
class Race : public ::testing::Test
{
protected:
    void load(std::size_t players, std::vector<std::string> names = {})
    {
        // The new game is constructed before the old one is released. A test that loads more than
        // once has to reset `game` first, or two races would stand in the one headless scene.
        game = std::make_unique<Game>(&countdown, players);
        ASSERT_EQ(game->start(42, names), 101u);
        while (game->processCommand())
        {
        }
    }

    IGameLogic& logic() { return *game->getGameLogic(); }
    // Goes from local index to player id to the simulation's player. The index must belong to a
    // local player, since the result is dereferenced unchecked. A killed ship is still found,
    // which the removal test relies on.
    IPlayer& player(unsigned localIndex)
    {
        IPlayer* found = nullptr;
        logic().getPlayerManager()->forEachPlayer([&](IPlayer& p) {
            if (static_cast<unsigned>(p.getId()) == game->getPlayerId(localIndex))
                found = &p;
        });
        return *found;
    }

    // False also when the operation never ran, so a false answer does not tell a hidden object
    // from a missing one; exists() does.
    bool visible(const std::string& type, unsigned id)
    {
        bool shown = false;
        game->getObjectManager().apply(type, id, [&](IObject& object) { shown = object.isVisible(); });
        return shown;
    }
    bool exists(const std::string& type, unsigned id)
    {
        bool found = false;
        game->getObjectManager().forEach(type, [&](IObject& object) {
            found = found || static_cast<unsigned>(object.getId()) == id;
        });
        return found;
    }

    // Frames of `seconds`, the first local ship held over chunk `chunk`.
    void holdOver(int chunk, float seconds)
    {
        const TrackProjection frame = logic().getTrack()->getChunkConst(chunk)->transformAt(0.5f);
        // 1.5 units along the chunk's own up axis, not the world's, since the track may be tilted
        // there.
        Movement pose = at(frame.position + frame.orientation * glm::vec3(0.0f, 1.5f, 0.0f));
        pose.orientation = frame.orientation;
        for (float t = 0.0f; t < seconds; t += Frame)
        {
            // Set again before every update, because the simulation would otherwise move the ship
            // on from where it was put.
            player(0).setMovement(pose);
            game->update(Frame);
        }
    }

    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += Frame)
            game->update(Frame);
    }

    // Declared before the game, which keeps a pointer to it: members are destroyed in reverse
    // order, so the recorder outlives the game.
    CountdownRecorder countdown;
    std::unique_ptr<Game> game;
};

TEST_F(Race, LoadsBehindItsQueueThenWarmsUp)
{
    game = std::make_unique<Game>(&countdown, 1);
    EXPECT_FALSE(game->update(Frame)) << "not ready before loading";
    EXPECT_EQ(game->start(42, {}), 101u);
    // 100 of the 101 commands leave the race loaded but not ready; only the last one starts the
    // warm-up.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(game->processCommand());
    EXPECT_EQ(logic().getState(), IGameLogic::TrackReady);
    EXPECT_FALSE(game->isReady());
    ASSERT_TRUE(game->processCommand());
    EXPECT_EQ(logic().getState(), IGameLogic::WarmUp) << "the last command starts a 3-second warm-up";
    EXPECT_TRUE(game->isReady());
    EXPECT_FALSE(game->processCommand());

    ObjectManager& objects = game->getObjectManager();
    EXPECT_EQ(objects.count("TrackChunk"), 50u);
    EXPECT_EQ(objects.count("AsteroidParent"), 150u);
    EXPECT_EQ(objects.count("Player"), 1u);
    // At the start chunks 0 to 2 are shown: the first chunk and the two ahead of it.
    for (unsigned id = 0; id < 50; ++id)
        EXPECT_EQ(visible("TrackChunk", id), id <= 2) << "chunk " << id;

    run(WarmUp);
    EXPECT_EQ(countdown.values, (std::vector<int>{3, 2, 1, 0}));
    // 6.2 seconds in all, past the reports at five and six seconds.
    run(2.0f);
    EXPECT_EQ(countdown.values, (std::vector<int>{3, 2, 1, 0, -1, -2}));
    EXPECT_EQ(logic().getState(), IGameLogic::Racing);
}

TEST_F(Race, LocalPlayersGetTheirNamesOrDefaultsAndNeverShareOne)
{
    struct Case
    {
        std::size_t players;
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    // A missing or empty name becomes "Player" with the player's position, counted from 1. A
    // repeated name gets a number in brackets; in the last row a typed name that looks like a
    // default is treated the same way.
    const Case cases[] = {
        {3, {"Ann"}, {"Ann", "Player 2", "Player 3"}},
        {2, {}, {"Player 1", "Player 2"}},
        // Empty and repeated names (the solo setup passes them on as typed).
        {4, {"Bob", "Bob", "", ""}, {"Bob", "Bob (2)", "Player 3", "Player 4"}},
        {2, {"Player 2", "Player 2"}, {"Player 2", "Player 2 (2)"}},
    };
    for (const Case& c : cases)
    {
        load(c.players, c.names);
        std::vector<std::string> names;
        for (unsigned i = 0; i < c.players; ++i)
            names.push_back(player(i).getName());
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(game->getObjectManager().count("Player"), c.players);
        // Releases this race before the next load() constructs its own.
        game.reset();
    }
}

TEST_F(Race, TheTrackIsRevealedAheadOfTheLeader)
{
    load(1);
    run(WarmUp);
    // A full second, so that the missing chunk is not just a reveal that has yet to come.
    holdOver(0, 1.0f);
    EXPECT_FALSE(visible("TrackChunk", 3)) << "leader on chunk 0: 0 + 2 < 3";

    // Reveals come at intervals, not every frame, and 0.6 seconds is long enough for one. With the
    // leader on chunk 1 the limit is 1 + 2 = 3.
    holdOver(1, 0.6f);
    EXPECT_TRUE(visible("TrackChunk", 3));
    EXPECT_FALSE(visible("TrackChunk", 4));

    // The leader jumps from chunk 1 to 4, so the limit goes from 3 to 6 and the chunks in between
    // must not be skipped.
    holdOver(4, 0.6f);
    for (unsigned id : {4u, 5u, 6u})
        EXPECT_TRUE(visible("TrackChunk", id)) << "revealed together at one tick";
    EXPECT_FALSE(visible("TrackChunk", 7));

    holdOver(47, 0.6f);
    // Chunks far behind the leader may have been removed by now; those still present must be
    // shown.
    for (unsigned id = 7; id <= 49; ++id)
        EXPECT_TRUE(!exists("TrackChunk", id) || visible("TrackChunk", id)) << id;
    // The limit would be 48 + 2 = 50, but the last loaded chunk is 49.
    holdOver(48, 1.2f);
    EXPECT_TRUE(visible("TrackChunk", 49)) << "never past the newest chunk";
}

TEST_F(Race, HiddenBonusesShowWithTheirChunk)
{
    load(1);
    run(WarmUp);
    IBonusManager& bonuses = *logic().getBonusManager();
    // The last argument is the chunk the bonus lies on. With the leader on chunk 1 the limit is 3,
    // so those on chunks 2 and 3 appear and the one on 9 stays hidden. Chunk 2 is in view from the
    // start, yet its bonus still waits for a reveal.
    bonuses.createBonus(901, 0, at(glm::vec3(0.0f)), 2);
    bonuses.createBonus(902, 3, at(glm::vec3(0.0f)), 3);
    bonuses.createBonus(903, 1, at(glm::vec3(0.0f)), 9);
    EXPECT_FALSE(visible("Bonus", 901)) << "shown at the next reveal, not at creation";
    holdOver(1, 0.6f);
    EXPECT_TRUE(visible("Bonus", 901));
    EXPECT_TRUE(visible("Bonus", 902));
    EXPECT_FALSE(visible("Bonus", 903));
}

TEST_F(Race, WhilePausedNothingIsRevealedOrMoved)
{
    load(1);
    run(WarmUp);
    game->setPaused(true);
    EXPECT_EQ(logic().getState(), IGameLogic::Paused);
    // The same place that reveals chunk 3 in a running race, held for longer than one reveal
    // takes.
    holdOver(1, 1.0f);
    // Paused is not ended: update() keeps returning true.
    EXPECT_TRUE(game->update(Frame));
    EXPECT_FALSE(visible("TrackChunk", 3));
    game->setPaused(false);
    holdOver(1, 0.6f);
    EXPECT_TRUE(visible("TrackChunk", 3));
}

TEST_F(Race, RemovedThingsLeaveTheSceneWhenTheirAnimationEnds)
{
    load(1);
    run(WarmUp);
    Ogre::SceneManager* scene = HeadlessEngine::scene();
    IBonusManager& bonuses = *logic().getBonusManager();
    bonuses.createBonus(700, 0, at(glm::vec3(0.0f)), 2);
    logic().getMineManager()->createMine(800, at(glm::vec3(0.0f)), 2);
    ASSERT_TRUE(scene->hasSceneNode("Node_Bonus_700"));
    ASSERT_TRUE(scene->hasSceneNode("Node_Mine_800"));

    bonuses.removeBonus(700, true);
    logic().getMineManager()->removeMine(800, true);
    // Fired by hand: the controller only needs the event to start the chunk's animation, and the
    // simulation keeps its own track as it is.
    game->onChunkRemoved(0);
    // Bonus and mine animate for 0.2 seconds, so they are still there at 0.1 and gone at 0.3. The
    // chunk takes 1.5 seconds: present at 0.3, gone at 1.6.
    run(0.1f);
    EXPECT_TRUE(scene->hasSceneNode("Node_Bonus_700")) << "still animating";
    run(0.2f);
    EXPECT_FALSE(scene->hasSceneNode("Node_Bonus_700"));
    EXPECT_FALSE(scene->hasSceneNode("Node_Mine_800"));
    EXPECT_TRUE(scene->hasSceneNode("Node_TrackChunk_0"));
    run(1.3f);
    EXPECT_FALSE(scene->hasSceneNode("Node_TrackChunk_0"));
    EXPECT_FALSE(exists("TrackChunk", 0));

    const std::string ship = "Node_Player_" + std::to_string(game->getPlayerId(0));
    logic().getPlayerManager()->killPlayer(player(0));
    EXPECT_TRUE(scene->hasSceneNode(ship));
    // The death animation lasts 0.5 seconds.
    run(0.6f);
    EXPECT_FALSE(scene->hasSceneNode(ship));
    EXPECT_TRUE(game->isPlayerDead(0));

    // Events about a ship that is gone (online, each side decides deaths on
    // its own copy): no failure, the race goes on.
    IBonus* late = bonuses.createBonus(701, 2, at(glm::vec3(0.0f)), 2);
    // The ship's scene node no longer exists, but the bonus part of the event must still be
    // carried out, as the last check shows.
    game->onPlayerTookBonus(player(0), *late);
    game->onPlayerUsedBonus(player(0), *late);
    game->onPlayerDied(player(0));
    run(0.3f);
    EXPECT_FALSE(exists("Bonus", 701)) << "the bonus still went";
}

TEST_F(Race, LocalPlayersAreFoundByIdAndSeeFartherWithTheirOwnBonus)
{
    load(2);
    EXPECT_EQ(game->getLocalIndex(game->getPlayerId(1)), 1u);
    IPlayer* remote = logic().getPlayerManager()->addPlayer("Remote");
    // The largest unsigned value is the answer for a player who is not local; it must not be used
    // as an index.
    EXPECT_EQ(game->getLocalIndex(static_cast<unsigned>(remote->getId())), 4294967295u);

    IBonus* farther = logic().getBonusManager()->createBonus(950, 3, at(glm::vec3(0.0f)), 1);
    // The event is fired directly, so the view distance depends only on who used the bonus.
    game->onPlayerUsedBonus(*remote, *farther);
    EXPECT_EQ(game->getChunksAhead(), 2u) << "a remote player's bonus changes nothing";
    game->onPlayerUsedBonus(player(1), *farther);
    EXPECT_EQ(game->getChunksAhead(), 3u);
}

TEST_F(Race, AFallIsHandedOutOnceAndAlwaysExplodes)
{
    load(2);
    IPlayer* remote = logic().getPlayerManager()->addPlayer("Remote");
    Movement before = at(glm::vec3(4.0f, 5.0f, 6.0f));
    before.yawRate = 0.5f;
    // Counted beforehand, since only the two explosions added by this test matter. No frame runs
    // in between, so none can expire before the final count.
    const std::size_t explosions = game->getObjectManager().count("Particle");

    game->onPlayerFell(player(1), before);
    EXPECT_FALSE(game->takeFallenState(0).fallen);
    // Taking the state also clears it, and each local player has a separate one: index 0 sees
    // nothing of player 1's fall.
    const FallenState fall = game->takeFallenState(1);
    EXPECT_TRUE(fall.fallen);
    EXPECT_EQ(fall.movement.position, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(fall.movement.yawRate, 0.5f);
    EXPECT_FALSE(game->takeFallenState(1).fallen);

    // A remote ship's fall leaves no state for the local players but explodes all the same.
    game->onPlayerFell(*remote, before);
    EXPECT_FALSE(game->takeFallenState(0).fallen);
    EXPECT_FALSE(game->takeFallenState(1).fallen);
    EXPECT_EQ(game->getObjectManager().count("Particle"), explosions + 2);
}

TEST_F(Race, QueriesAnswerForTheLocalPlayer)
{
    game = std::make_unique<Game>(&countdown, 1);
    EXPECT_TRUE(game->hasPlayerFinished(0)) << "no race is running before the track exists";
    game->start(42, {});
    // The queue is emptied by hand because load() would hide the moment before the track exists.
    while (game->processCommand())
    {
    }
    run(WarmUp);
    EXPECT_FALSE(game->hasPlayerFinished(0));
    EXPECT_FALSE(game->isPlayerDead(0));

    // Heading along, across and against the track at the start.
    const TrackProjection frame = logic().getTrack()->findChunk(player(0).getMovement().position)->project(
        player(0).getMovement().position);
    struct Case
    {
        float degrees;
        bool wrongWay;
    };
    // 89 and 91 degrees straddle the limit: past a right angle to the track the ship counts as
    // going the wrong way.
    for (const Case& c : {Case{0, false}, Case{89, false}, Case{91, true}, Case{180, true}})
    {
        Movement pose = player(0).getMovement();
        const glm::vec3 up = frame.orientation * glm::vec3(0.0f, 1.0f, 0.0f);
        // Turned about the track's own up axis, so the angle lies in the track's plane even where
        // it is tilted.
        pose.orientation = glm::angleAxis(glm::radians(c.degrees), up) * frame.orientation;
        player(0).setMovement(pose);
        EXPECT_EQ(game->isPlayerWrongWay(0), c.wrongWay) << c.degrees << " degrees";
    }

    IBonus* farther = logic().getBonusManager()->createBonus(960, 3, at(glm::vec3(0.0f)), 1);
    // Taken out of the manager first, as if picked up from the track. The pointer is handed to the
    // player on the next line, so this removal must leave the bonus itself alive.
    ASSERT_TRUE(logic().getBonusManager()->removeBonus(960, false));
    logic().getPlayerManager()->takeBonus(player(0), *farther);
    EXPECT_EQ(game->getPlayerBonusName(0), "See Farther");
    game->useBonus(0);
    // The use is checked after a frame, so that the simulation has had an update in which to apply
    // it.
    game->update(Frame);
    EXPECT_EQ(game->getPlayerBonusName(0), "");
    EXPECT_EQ(game->getChunksAhead(), 3u);

    // Inputs beyond the range are limited: turn and thrust read back as 1, and brake as 0.
    game->updatePlayerMovement(0, 5.0f, 2.0f, -1.0f, 0.0f);
    const ControlFactors& controls = player(0).getControls();
    EXPECT_EQ(controls.getTurn(), 1.0f);
    EXPECT_EQ(controls.getThrust(), 1.0f);
    EXPECT_EQ(controls.getBrake(), 0.0f);
    EXPECT_EQ(game->getPlayerMovement(0).position, player(0).getMovement().position);
}

TEST(VisibilityMasks, SplitTheSceneBetweenTheLocalViews)
{
    // Player n owns the bit 1 << n, counted from 1. The others' mask is the sum of the four
    // players' bits, 30, less the player's own: 30 - 2 = 28 for player 1. Player 0 is nobody, so
    // nothing is taken off.
    EXPECT_EQ(playerVisibilityMask(1), 2u);
    EXPECT_EQ(playerVisibilityMask(4), 16u);
    EXPECT_EQ(otherPlayersVisibilityMask(0), 2u + 4u + 8u + 16u);
    EXPECT_EQ(otherPlayersVisibilityMask(1), 4u + 8u + 16u);
    EXPECT_EQ(otherPlayersVisibilityMask(2), 2u + 8u + 16u);
    EXPECT_EQ(otherPlayersVisibilityMask(4), 2u + 4u + 8u);
}

// The simulation's events reach the controller from inside its own update
// (countdown, bonuses, falls, chunk removals) and take the object manager's
// lock there: a whole race must never stall on it.
TEST_F(Race, EventsDuringTheUpdateNeverDeadlock)
{
    struct Seen
    {
        std::size_t mostBonuses = 0;
        std::size_t shownChunks = 0;
        bool raced = false;
    };
    // The race runs on a second thread so that this one can notice a stall and give up. Loading
    // and release happen there as well, which keeps all of the game's work on one thread.
    std::future<Seen> race = std::async(std::launch::async, [this] {
        Seen seen;
        load(2, {"Ann", "Bob"});
        Autopilot pilot(logic());
        // 2400 frames are 40 seconds of race, run as fast as the machine allows.
        for (int frame = 0; frame < 60 * 40; ++frame)
        {
            pilot.drive();
            game->update(Frame);
            seen.mostBonuses = std::max(seen.mostBonuses, game->getObjectManager().count("Bonus"));
            seen.raced = seen.raced || logic().getState() == IGameLogic::Racing;
        }
        game->getObjectManager().forEach("TrackChunk", [&](IObject& chunk) { seen.shownChunks += chunk.isVisible(); });
        // After the chunks were counted, since the objects go with the game.
        game.reset();
        return seen;
    });
    // Real time, not race time: generous for a slow machine, yet it ends a stalled run.
    if (race.wait_for(120s) != std::future_status::ready)
    {
        std::fprintf(stderr, "The race stalled: a listener operation waits for a lock its caller holds\n");
        std::fflush(stderr);
        // A failed expectation would not get out of here: the destructor of a future from
        // std::async waits for its thread, which is stuck. Leaving the process at once skips all
        // destructors, at the cost of the remaining tests.
        std::_Exit(1);
    }
    // Waits for the thread's result and passes on an exception thrown in it. After this the
    // countdown's values can be read without a race between the threads.
    const Seen seen = race.get();
    EXPECT_TRUE(seen.raced);
    // In 40 seconds nothing follows -2: the countdown stops reporting there.
    EXPECT_EQ(countdown.values, (std::vector<int>{3, 2, 1, 0, -1, -2}));
    EXPECT_GT(seen.mostBonuses, 0u) << "bonus events came in during the race";
    // Three chunks are visible from the start, so only a larger number proves that a reveal took
    // place.
    EXPECT_GT(seen.shownChunks, 3u) << "the track was revealed";
}
}  // namespace

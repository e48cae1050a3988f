// What a listener sees of the race at the moment each event reaches it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bonus.h"
#include "Effect.h"
#include "GameLogic.h"
#include "IBonusManager.h"
#include "IMineManager.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "RaceTestSupport.h"
#include "Track.h"
#include "TrackChunk.h"

namespace
{
// Compares addresses without reading what they point to, so it tells whether this very object is
// in the list, not an equal one.
template<typename T, typename U>
bool holds(const T& list, const U* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

const char* word(bool condition, const char* yes, const char* no)
{
    return condition ? yes : no;
}

// Writes, for each event, the state it finds as words: the expected word
// when the state is as it should be at delivery, its opposite otherwise.
class DeliveryProbe : public IGameLogicListener
{
public:
    explicit DeliveryProbe(GameLogic& logic) : _logic(logic) {}

    void onCountdown(int) override {}
    void onBonusCreated(const IBonus& bonus) override
    {
        // The server sends the pose it finds here: it must already be set.
        add("bonusCreated", word(listed(bonus), "listed", "unlisted"),
            word(bonus.getChunkId() >= 0, "placed", "unplaced"),
            word(bonus.getMovement().position != glm::vec3(0.0f), "posed", "unposed"));
    }
    void onBonusRemoved(const IBonus& bonus) override
    {
        add("bonusRemoved", word(listed(bonus), "listed", "unlisted"));
    }
    void onPlayerTookBonus(const IPlayer& player, const IBonus& bonus) override
    {
        add("tookBonus " + player.getName(), word(player.getBonus() == &bonus, "held", "unheld"),
            word(listed(bonus), "listed", "unlisted"));
    }
    void onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus) override
    {
        // Three facts fix the moment of the event: the player still holds the bonus, it is not yet
        // marked taken, and no Boost effect has been added. The last word tells something for a
        // boost bonus alone.
        add("usedBonus " + player.getName(), word(player.getBonus() == &bonus, "held", "unheld"),
            word(bonus.isTaken(), "taken", "untaken"),
            word(player.hasEffect(EffectType::Boost), "boosted", "unboosted"));
    }
    void onMineSpawned(const Mine& mine) override { add("mineSpawned", word(listed(mine), "listed", "unlisted")); }
    void onMineCollision(const IPlayer& player, const Mine& mine) override
    {
        add("mineCollision " + player.getName(), word(player.hasEffect(EffectType::MineHit), "hit", "unhit"),
            word(listed(mine), "listed", "unlisted"));
    }
    void onMineRemoved(const Mine& mine) override { add("mineRemoved", word(listed(mine), "listed", "unlisted")); }
    void onPlayerDied(const IPlayer& player) override
    {
        add("died " + player.getName(), word(player.isAlive(), "alive", "dead"),
            word(holds(_logic.getKilledPlayers(), &player), "recorded", "unrecorded"));
    }
    void onChunkRemoved(unsigned chunkId) override
    {
        // The track is asked during delivery, so "gone" means that the chunk was taken out before
        // the event was sent.
        add("chunkRemoved " + std::to_string(chunkId),
            word(_logic.getTrack()->getChunk(static_cast<int>(chunkId)) == nullptr, "gone", "present"));
    }
    void onPlayerFell(const IPlayer& player, const Movement& before) override
    {
        // Respawning is recognised by its two effects together; one of them alone counts as
        // unrespawned.
        const bool respawned = player.hasEffect(EffectType::Frozen) && player.hasEffect(EffectType::Shield);
        add("fell " + player.getName(), word(respawned, "respawned", "unrespawned"),
            word(player.getMovement().velocity == glm::vec3(0.0f), "at-rest", "moving"),
            word(before.position == startOfStep, "before-step", "after-step"));
    }
    void onPlayerFinished(const IPlayer& player) override
    {
        add("finished " + player.getName(), word(player.hasFinished(), "flagged", "unflagged"),
            word(holds(_logic.getFinishedPlayers(), &player), "recorded", "unrecorded"));
    }
    void onPlayersCollided(const IPlayer& first, const IPlayer& second) override
    {
        // One ship without its Bump is enough for "unbumped", so the event has to come after both
        // effects are added.
        const bool bumped = first.hasEffect(EffectType::Bump) && second.hasEffect(EffectType::Bump);
        add("collided " + first.getName() + " " + second.getName(), word(bumped, "bumped", "unbumped"));
    }
    void onGameStarted() override
    {
        IPlayerManager& players = *_logic.getPlayerManager();
        // Grid places count from 1 and are matched to players in the manager's own order. After a
        // misplaced ship the short circuit stops advancing place, which does no harm as the result
        // stays false.
        bool placed = true;
        unsigned place = 1;
        players.forEachPlayer([&](IPlayer& p) {
            placed = placed && p.getMovement().position == _logic.getTrack()->startPosition(place++).position;
        });
        add("started", word(_logic.getState() == IGameLogic::Racing, "racing", "not-racing"),
            word(placed, "placed", "unplaced"),
            word(_logic.getRanking().size() == players.getPlayerCount(), "ranked", "unranked"));
    }

    std::vector<std::string> seen;
    // Filled in by the fall scenario with the ship's position before the update. onPlayerFell
    // compares it exactly, so a scenario that expects a fell line must set it.
    glm::vec3 startOfStep{0.0f};

private:
    bool listed(const IBonus& bonus) const { return holds(_logic.getBonusManager()->getBonuses(), &bonus); }
    bool listed(const Mine& mine) const { return holds(_logic.getMineManager()->getMines(), &mine); }

    // The fold appends a space and a word for each argument in order: "fell A" with "respawned"
    // and "at-rest" is stored as "fell A respawned at-rest". The kind of event must stay the first
    // word, as linesOf filters on it.
    template<typename... Words>
    void add(const std::string& event, const Words&... words)
    {
        std::string line = event;
        ((line += " ", line += words), ...);
        seen.push_back(line);
    }

    GameLogic& _logic;
};

// One case of the table. setUp finds the race started and the ships on the grid, and events fired
// by setUp itself are compared too.
struct Scenario
{
    const char* name;
    // Sets the race up after start; returns how many updates to run.
    std::function<int(GameLogic&, std::vector<IPlayer*>&, DeliveryProbe&)> setUp;
    std::vector<std::string> expected; // the probe's lines of the events named here, in order
};

// Gives the resting pose at t of a chunk, shifted by an offset in the chunk's own frame. Rotating
// the offset keeps (2, 0, 0) on the same local axis however the chunk is turned. The chunk must
// still be on the track, as its pointer is not checked.
Movement onTrack(GameLogic& logic, int chunkId, float t, const glm::vec3& offset = glm::vec3(0.0f))
{
    const TrackProjection frame = logic.getTrack()->getChunkConst(chunkId)->transformAt(t);
    Movement m = restingOn(*logic.getTrack(), chunkId, t);
    m.position += frame.orientation * offset;
    return m;
}

// The first case needs no update, because start(0) has sent its event before setUp runs.
const std::vector<Scenario> SCENARIOS = {
    {"start", [](GameLogic&, std::vector<IPlayer*>&, DeliveryProbe&) { return 0; }, {"started racing placed ranked"}},
    {"fall: respawned and set back, with the pose of the step's start",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe& probe) {
         // An offset of 70 along the local z axis puts A off the track, so one update makes it
         // fall. The position is read back to get exactly what the ship stored.
         ships[0]->setMovement(onTrack(logic, 2, 0.5f, glm::vec3(0, 0, 70)));
         probe.startOfStep = ships[0]->getMovement().position;
         return 1;
     },
     {"fell A respawned at-rest before-step"}},
    {"finish: flagged before the logic records the finisher",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         // Chunks are numbered 0 to 49, so A stands on the last one and finishes in a single
         // update.
         ships[0]->setMovement(onTrack(logic, 49, 0.5f));
         return 1;
     },
     {"finished A flagged unrecorded"}},
    {"ship contact: both ships bumped first",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         ships[0]->setMovement(onTrack(logic, 3, 0.5f));
         ships[1]->setMovement(onTrack(logic, 3, 0.5f, glm::vec3(2, 0, 0)));
         return 1;
     },
     {"collided A B bumped", "collided B A bumped"}},
    {"bonus spawned, then picked up: held and off the list",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         ships[0]->setMovement(onTrack(logic, 3, 0.5f));
         // The bonus is announced inside this call, before the update in which A, about one unit
         // away, picks it up. Its random kind does not matter, since the lines contain no type.
         logic.getBonusManager()->spawnRandomBonus(onTrack(logic, 3, 0.5f, glm::vec3(1, 0.5f, 0)), 3);
         return 1;
     },
     {"bonusCreated listed placed posed", "tookBonus A held unlisted"}},
    {"bonus used: announced while still held, before it takes effect",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         // This bonus was not put in the manager's list, hence "unlisted". takeBonus hands it
         // over, so it is not deleted here.
         logic.getPlayerManager()->takeBonus(*ships[0], *new BonusBoost(&logic));
         ships[0]->requestBonusUse();
         return 1;
     },
     {"tookBonus A held unlisted", "usedBonus A held untaken unboosted"}},
    {"mine: listed when spawned, hit and still listed on contact",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         ships[1]->setMovement(onTrack(logic, 3, 0.5f));
         // The mine lies 3 from B. Its spawn line comes from this call, the hit and the removal
         // from the single update.
         logic.getMineManager()->createMine(700, onTrack(logic, 3, 0.5f, glm::vec3(3, 0, 0)), 3);
         return 1;
     },
     {"mineSpawned listed", "mineCollision B hit listed", "mineRemoved listed"}},
    {"chunks behind the leader: the player marked dead, the bonus still listed, the chunk gone",
     [](GameLogic& logic, std::vector<IPlayer*>& ships, DeliveryProbe&) {
         // A leader in chunk 9 sets the limit at 9 - 8 = 1, so chunks 0 and 1 go. B stays on the
         // grid in chunk 0 and dies. C is moved along, 8 to the side, so that it neither dies with
         // B nor touches A. The 40 updates last about 0.67 s, enough for one removal pass.
         ships[0]->setMovement(onTrack(logic, 9, 0.5f));
         ships[2]->setMovement(onTrack(logic, 9, 0.5f, glm::vec3(0, 0, 8)));
         logic.getBonusManager()->createBonus(800, 1, onTrack(logic, 0, 0.9f), 0);
         return 40; // the removal runs once 0.5 s of racing have gone by
     },
     {"died B dead unrecorded", "bonusRemoved listed", "chunkRemoved 0 gone", "chunkRemoved 1 gone"}},
};

// Keeps the recorded lines whose first word also opens an expected line. With "fell A ..."
// expected, fell lines of other ships are kept as well, so an extra event of that kind fails the
// case, while events of other kinds are ignored.
std::vector<std::string> linesOf(const std::vector<std::string>& seen, const std::vector<std::string>& expected)
{
    std::vector<std::string> events;
    for (const std::string& e : expected)
    {
        const std::string name = e.substr(0, e.find(' '));
        if (std::find(events.begin(), events.end(), name) == events.end())
            events.push_back(name);
    }
    std::vector<std::string> lines;
    for (const std::string& line : seen)
        if (std::find(events.begin(), events.end(), line.substr(0, line.find(' '))) != events.end())
            lines.push_back(line);
    return lines;
}
}

TEST(EventDelivery, EachListenerSeesTheStateTheEventReports)
{
    for (const Scenario& scenario : SCENARIOS)
    {
        GameLogic logic(true, false);
        DeliveryProbe probe(logic);
        logic.addListener(&probe);
        // The scenarios rely on this order: ships[0] is A, ships[1] is B and ships[2] is C. The
        // players join before start, which hands out the grid places.
        std::vector<IPlayer*> ships;
        for (const char* name : {"A", "B", "C"})
            ships.push_back(logic.getPlayerManager()->addPlayer(name));
        logic.generateTrack(17);
        logic.start(0);
        const int updates = scenario.setUp(logic, ships, probe);
        for (int i = 0; i < updates; ++i)
            logic.update(1.0f / 60.0f);
        EXPECT_EQ(linesOf(probe.seen, scenario.expected), scenario.expected) << scenario.name;
        logic.removeListener(&probe);
    }
}

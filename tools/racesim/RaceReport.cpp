/*
 * Writes race events as text lines, each stamped with a tick and counted, and condenses a race's
 * state into one 64-bit number. The event methods all go through line(), which starts the text
 * line and raises the count, and then end it themselves. hashRace() feeds state, players, ranking
 * and track into a running hash in a fixed order, so two races can be compared by a single value.
 */
#include "RaceReport.h"

#include <cstring>

#include "IBonus.h"
#include "IGameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "Mine.h"
#include "Track.h"
#include "TrackHash.h"

namespace
{
std::ostream& operator<<(std::ostream& out, const glm::vec3& v)
{
    return out << '(' << v.x << ' ' << v.y << ' ' << v.z << ')';
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, so the result depends on the
// order of the bytes.
class Fnv
{
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            _hash ^= p[i];
            _hash *= 0x100000001b3ULL;
        }
    }
    template<typename T>
    void value(const T& v)
    {
        // Hashes the bytes in memory, so type width and byte order matter, and 0.0f and -0.0f give
        // different results though they compare equal. Types with padding do not belong here.
        bytes(&v, sizeof(v));
    }
    void vec(const glm::vec3& v)
    {
        value(v.x);
        value(v.y);
        value(v.z);
    }
    std::uint64_t get() const { return _hash; }

private:
    std::uint64_t _hash = 0xcbf29ce484222325ULL;
};
}

std::ostream& RaceReport::line()
{
    // Counts one event per call, so a method must call this just once and finish with a newline.
    // At tick 120 the line begins with "[120] ".
    ++_events;
    return _out << "[" << _tick << "] ";
}

void RaceReport::onCountdown(int remaining)
{
    line() << "countdown " << remaining << '\n';
}

void RaceReport::onBonusCreated(const IBonus& bonus)
{
    line() << "bonus-created " << bonus.getId() << ' ' << bonus.getName() << " chunk " << bonus.getChunkId() << " at "
           << bonus.getMovement().position << '\n';
}

void RaceReport::onBonusRemoved(const IBonus& bonus)
{
    line() << "bonus-removed " << bonus.getId() << '\n';
}

void RaceReport::onPlayerTookBonus(const IPlayer& player, const IBonus& bonus)
{
    line() << "took-bonus " << player.getName() << ' ' << bonus.getId() << ' ' << bonus.getName() << '\n';
}

void RaceReport::onPlayerUsedBonus(const IPlayer& player, const IBonus& bonus)
{
    line() << "used-bonus " << player.getName() << ' ' << bonus.getId() << ' ' << bonus.getName() << '\n';
}

void RaceReport::onMineSpawned(const Mine& mine)
{
    line() << "mine-spawned " << mine.getId() << " chunk " << mine.getChunkId() << " at " << mine.getMovement().position
           << '\n';
}

void RaceReport::onMineCollision(const IPlayer& player, const Mine& mine)
{
    line() << "mine-hit " << player.getName() << ' ' << mine.getId() << '\n';
}

void RaceReport::onMineRemoved(const Mine& mine)
{
    line() << "mine-removed " << mine.getId() << '\n';
}

void RaceReport::onPlayerDied(const IPlayer& player)
{
    line() << "died " << player.getName() << '\n';
}

void RaceReport::onChunkRemoved(unsigned chunkId)
{
    line() << "chunk-removed " << chunkId << '\n';
}

void RaceReport::onPlayerFell(const IPlayer& player, const Movement& before)
{
    // The player's own movement is read as the new place, so the player must already have been
    // moved when this is called.
    line() << "fell " << player.getName() << " from " << before.position << " to " << player.getMovement().position
           << '\n';
}

void RaceReport::onPlayerFinished(const IPlayer& player)
{
    line() << "finished " << player.getName() << '\n';
}

void RaceReport::onPlayersCollided(const IPlayer& first, const IPlayer& second)
{
    line() << "collided " << first.getName() << ' ' << second.getName() << '\n';
}

void RaceReport::onGameStarted()
{
    line() << "started" << '\n';
}

// Adding, removing or reordering a value here changes the results, so hashes taken before such a
// change can no longer be compared.
std::uint64_t hashRace(IGameLogic& logic, std::uint64_t eventCount)
{
    Fnv fnv;
    fnv.value(static_cast<int>(logic.getState()));
    fnv.value(logic.getSeed());
    fnv.value(eventCount);
    logic.getPlayerManager()->forEachPlayer([&fnv](IPlayer& player) {
        const Movement& m = player.getMovement();
        fnv.value(player.getId());
        fnv.value(player.isAlive());
        fnv.value(player.hasBonus());
        fnv.vec(m.position);
        fnv.value(m.orientation.x);
        fnv.value(m.orientation.y);
        fnv.value(m.orientation.z);
        fnv.value(m.orientation.w);
        fnv.vec(m.velocity);
        fnv.value(m.yawRate);
    });
    // Entries go in by their order in the ranking, so two players swapping places changes the
    // hash.
    for (const RankingEntry& entry : logic.getRanking())
    {
        fnv.value(entry.player->getId());
        fnv.value(entry.chunkId);
        fnv.value(entry.progress);
    }
    // Without a track nothing is added.
    if (const Track* track = logic.getTrack())
    {
        fnv.value(hashTrack(*track));
        fnv.value(track->size());
    }
    return fnv.get();
}

/*
 * Owns the players of a race and turns what happens to them into state changes and listener events
 * sent through the game logic. Players enter through addPlayer, are visited under _mutex, and move
 * to a second list on removal, so pointers held elsewhere stay valid until destruction. The event
 * methods from takeBonus on, like finishPlayer, take no lock, because RacePhysics calls them from
 * inside a forEachPlayer pass.
 */
#include "PlayerManager.h"

#include <algorithm>

#include "Effect.h"
#include "IBonus.h"
#include "IGameLogic.h"
#include "IGameLogicListener.h"
#include "Mine.h"
#include "Player.h"

namespace
{
constexpr float MINE_HIT_SECONDS = 4.0f;
}

PlayerManager::PlayerManager(IGameLogic* logic) : _logic(logic)
{
}

PlayerManager::~PlayerManager()
{
    // removePlayer moves a pointer from one list to the other, so no player is deleted twice.
    for (IPlayer* player : _players)
        delete player;
    for (IPlayer* player : _removed)
        delete player;
}

int PlayerManager::idFromName(const std::string& name)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Reading bytes as unsigned matters for non-ASCII names: a signed 0xE9 would sign-extend and
    // flip the upper 56 bits of the hash too.
    for (unsigned char byte : name)
    {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 32;
    return static_cast<int>(static_cast<std::uint32_t>(hash));
}

IPlayer* PlayerManager::addPlayer(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return addPlayerLocked(idFromName(name), name);
}

IPlayer* PlayerManager::addPlayer(int id, const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return addPlayerLocked(id, name);
}

// The caller must hold _mutex. Ids are not compared with existing ones; lookups by id act on the
// first match in joining order.
IPlayer* PlayerManager::addPlayerLocked(int id, const std::string& name)
{
    IPlayer* player = new Player(id, name);
    _players.push_back(player);
    return player;
}

bool PlayerManager::removePlayer(int id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = std::find_if(_players.begin(), _players.end(), [id](const IPlayer* p) { return p->getId() == id; });
    if (it == _players.end())
        return false;
    _removed.push_back(*it);
    _players.erase(it);
    return true;
}

void PlayerManager::killPlayer(IPlayer& player)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Checked under the lock, so a second kill of the same player neither notifies nor records
    // again. Listeners run with _mutex held and must not call a locking method here.
    if (!player.isAlive())
        return;
    player.kill();
    _logic->notifyListeners([&player](IGameLogicListener& l) { l.onPlayerDied(player); });
    _logic->addKilledPlayer(player);
}

void PlayerManager::finishPlayer(IPlayer& player)
{
    player.setFinished(true);
    _logic->notifyListeners([&player](IGameLogicListener& l) { l.onPlayerFinished(player); });
    _logic->addFinishedPlayer(player);
}

std::size_t PlayerManager::getPlayerCount()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _players.size();
}

bool PlayerManager::hasPlayerNamed(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return std::any_of(_players.begin(), _players.end(), [&name](const IPlayer* p) { return p->getName() == name; });
}

void PlayerManager::forEachPlayer(PlayerOperation operation)
{
    std::lock_guard<std::mutex> lock(_mutex);
    forEachPlayerUnlocked(std::move(operation));
}

// For callers already inside a pass, such as RacePhysics::setBack: _mutex is not recursive, so
// locking again would deadlock. The operation must not add or remove players, which would
// invalidate the iteration.
void PlayerManager::forEachPlayerUnlocked(PlayerOperation operation)
{
    for (IPlayer* player : _players)
        operation(*player);
}

bool PlayerManager::applyToPlayer(int id, PlayerOperation operation)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (IPlayer* player : _players)
    {
        if (player->getId() == id)
        {
            operation(*player);
            return true;
        }
    }
    return false;
}

void PlayerManager::takeBonus(IPlayer& player, IBonus& bonus)
{
    player.setBonus(&bonus);
    _logic->notifyListeners([&player, &bonus](IGameLogicListener& l) { l.onPlayerTookBonus(player, bonus); });
}

void PlayerManager::useBonus(IPlayer& player)
{
    IBonus* bonus = player.getBonus();
    if (bonus == nullptr)
        return;
    // Listeners are told first, while the player still holds the bonus.
    _logic->notifyListeners([&player, bonus](IGameLogicListener& l) { l.onPlayerUsedBonus(player, *bonus); });
    player.useBonus();
}

void PlayerManager::mineCollision(IPlayer& player, const Mine& mine)
{
    player.addEffect(new Effect(EffectType::MineHit, MINE_HIT_SECONDS));
    _logic->notifyListeners([&player, &mine](IGameLogicListener& l) { l.onMineCollision(player, mine); });
}

void PlayerManager::playersCollided(IPlayer& first, IPlayer& second)
{
    _logic->notifyListeners([&first, &second](IGameLogicListener& l) { l.onPlayersCollided(first, second); });
}

void PlayerManager::playerFell(IPlayer& player, const Movement& before)
{
    // Respawning comes first, so listeners see the new state in player and the pose from before
    // the step in before.
    player.respawn();
    _logic->notifyListeners([&player, &before](IGameLogicListener& l) { l.onPlayerFell(player, before); });
}

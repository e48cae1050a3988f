/*
 * Owns the bonuses lying on the track and reports their coming and going to the logic's listeners.
 * Bonuses enter either with a given id and type or by a random draw, which the patterns trigger
 * through spawnRandomBonus. One mutex guards the list and stays locked while listeners and
 * operations run, so neither may call back into a method that takes it.
 */
#include "BonusManager.h"

#include <algorithm>
#include <cstdint>

#include "ARandomNumberGenerator.h"
#include "BonusFactory.h"
#include "BonusPatternRectangle.h"
#include "IBonus.h"
#include "IGameLogic.h"
#include "IGameLogicListener.h"
#include "Logger/Logger.h"
#include "Movement.h"
#include "TrackChunk.h"

BonusManager::BonusManager(IGameLogic* logic, ARandomNumberGenerator* random, bool reduced)
    : _logic(logic), _random(random), _reduced(reduced)
{
    _patterns.emplace_back(new BonusPatternRectangle(random, this));
}

BonusManager::~BonusManager()
{
    // A bonus is in one list at most, so nothing is deleted twice.
    for (IBonus* bonus : _bonuses)
        delete bonus;
    for (IBonus* bonus : _discarded)
        delete bonus;
}

IBonus* BonusManager::createBonus(unsigned id, int type, const Movement& movement, int chunkId)
{
    IBonus* bonus = BonusFactory::create(type, _logic);
    if (bonus == nullptr)
    {
        // Only the four kinds exist; anything else is a bad message.
        Logger::instance().error("[Race] Refused bonus {} of unknown type {}", id, type);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Replaces the id the constructor drew from the counter, so that later lookups by id find the
    // bonus under the caller's number.
    bonus->setId(static_cast<int>(id));
    bonus->setMovement(movement);
    bonus->setChunkId(chunkId);
    _bonuses.push_back(bonus);
    _logic->notifyListeners([bonus](IGameLogicListener& l) { l.onBonusCreated(*bonus); });
    return bonus;
}

IBonus* BonusManager::spawnRandomBonus(const Movement& movement, int chunkId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    IBonus* bonus = BonusFactory::createRandom(*_random, _reduced, _logic);
    bonus->setMovement(movement);
    bonus->setChunkId(chunkId);
    _bonuses.push_back(bonus);
    _logic->notifyListeners([bonus](IGameLogicListener& l) { l.onBonusCreated(*bonus); });
    return bonus;
}

bool BonusManager::removeBonus(int id, bool notify)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = std::find_if(_bonuses.begin(), _bonuses.end(), [id](const IBonus* b) { return b->getId() == id; });
    if (it == _bonuses.end())
        return false;
    IBonus* bonus = *it;
    // Listeners hear of the removal while the bonus is still in the list.
    if (notify)
        _logic->notifyListeners([bonus](IGameLogicListener& l) { l.onBonusRemoved(*bonus); });
    _bonuses.erase(it);
    // Without notify the manager forgets the pointer and does not delete it: the object is left to
    // whoever holds it.
    if (notify)
        _discarded.push_back(bonus);
    return true;
}

void BonusManager::forEachBonus(BonusOperation operation)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (IBonus* bonus : _bonuses)
        operation(*bonus);
}

bool BonusManager::applyToBonus(int id, BonusOperation operation)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (IBonus* bonus : _bonuses)
    {
        if (bonus->getId() == id)
        {
            operation(*bonus);
            return true;
        }
    }
    return false;
}

void BonusManager::placePattern(TrackChunk& chunk, float position)
{
    // Runs without the lock, because place() comes back through spawnRandomBonus, which takes it.
    // The unsigned cast keeps the remainder from being negative. With a single pattern the index
    // is 0, yet one number is still drawn.
    const std::int64_t draw = static_cast<std::int64_t>(_random->next());
    const std::size_t index = static_cast<std::uint64_t>(draw) % _patterns.size();
    _patterns[index]->place(chunk, position);
}

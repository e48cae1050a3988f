/*
 * Keeps a race's mines in one owned list, in order of addition. A new mine is listed before
 * listeners hear of it, and a notified removal is announced before the mine is unlisted and
 * deleted, so listeners get a live object. They run with the mutex held and must not call back
 * into a locking operation here.
 */
#include "MineManager.h"

#include <algorithm>

#include "IGameLogic.h"
#include "IGameLogicListener.h"
#include "Mine.h"
#include "Movement.h"
#include "Track.h"

MineManager::MineManager(IGameLogic* logic) : _logic(logic)
{
}

MineManager::~MineManager()
{
    for (Mine* mine : _mines)
        delete mine;
}

void MineManager::createMine(unsigned id, const Movement& movement, int chunkId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Mine* mine = new Mine(id, movement, chunkId);
    _mines.push_back(mine);
    _logic->notifyListeners([mine](IGameLogicListener& l) { l.onMineSpawned(*mine); });
}

void MineManager::dropMine(const Movement& dropper)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Movement moved(dropper);
    // Local +X offset: 1.3 x 6 + 0.5 x 8.5 = 12.05, so an unrotated dropper at the origin leaves
    // its mine at x = -12.05.
    const glm::vec3 offset = glm::vec3(1.3f, 0.0f, 0.0f) * Mine::RADIUS + glm::vec3(0.5f, 0.0f, 0.0f) * 8.5f;
    moved.position = dropper.position - dropper.orientation * offset;
    // Stays -1 without a track or a chunk at that spot; the mine is listed all the same.
    int chunkId = -1;
    if (Track* track = _logic->getTrack())
        if (TrackChunk* chunk = track->findChunk(moved.position))
            chunkId = chunk->getId();
    Mine* mine = new Mine(moved, chunkId);
    _mines.push_back(mine);
    _logic->notifyListeners([mine](IGameLogicListener& l) { l.onMineSpawned(*mine); });
}

bool MineManager::removeMine(int id, bool notify)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const unsigned wanted = static_cast<unsigned>(id);
    // Nothing here keeps ids unique; of two equal ones, the earlier added goes.
    auto it = std::find_if(_mines.begin(), _mines.end(), [wanted](const Mine* m) { return m->getId() == wanted; });
    if (it == _mines.end())
        return false;
    Mine* mine = *it;
    if (notify)
        _logic->notifyListeners([mine](IGameLogicListener& l) { l.onMineRemoved(*mine); });
    _mines.erase(it);
    delete mine;
    return true;
}

void MineManager::forEachMine(MineOperation operation)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (Mine* mine : _mines)
        operation(*mine);
}

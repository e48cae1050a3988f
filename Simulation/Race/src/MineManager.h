/*
 * Declares the owner of a race's mines, which guards changes to its list with a mutex and reports
 * them through the logic.
 */
#pragma once

#include <mutex>
#include <vector>

#include "IMineManager.h"

class IGameLogic;

// The mines of one race.
class MineManager : public IMineManager
{
public:
    explicit MineManager(IGameLogic* logic);
    ~MineManager() override;

    MineManager(const MineManager&) = delete;
    MineManager& operator=(const MineManager&) = delete;

    void createMine(unsigned id, const Movement& movement, int chunkId) override;
    void dropMine(const Movement& dropper) override;
    bool removeMine(int id, bool notify) override;
    const std::vector<Mine*>& getMines() const override { return _mines; }
    void forEachMine(MineOperation operation) override;

private:
    // Not owned; must still exist whenever a mine is added.
    IGameLogic* _logic;
    std::mutex _mutex;
    // Owned: removeMine or the destructor frees them, ending pointers taken from getMines.
    std::vector<Mine*> _mines;
};

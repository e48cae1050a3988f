#pragma once

#include <functional>
#include <vector>

class Mine;
struct Movement;

// The mines of one race. Every operation but getMines takes the manager's
// mutex (not re-entrant), events included.
class IMineManager
{
public:
    using MineOperation = std::function<void(Mine&)>;

    virtual ~IMineManager() = default;
    // A mine announced by the server.
    virtual void createMine(unsigned id, const Movement& movement, int chunkId) = 0;
    // A mine dropped 12.05 behind the dropper along its heading.
    virtual void dropMine(const Movement& dropper) = 0;
    // With notify, onMineRemoved is raised while the mine is still readable;
    // the mine is destroyed either way.
    virtual bool removeMine(int id, bool notify) = 0;
    // For the thread that runs the race.
    virtual const std::vector<Mine*>& getMines() const = 0;
    virtual void forEachMine(MineOperation operation) = 0;
};

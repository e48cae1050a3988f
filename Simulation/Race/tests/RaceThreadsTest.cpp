#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Autopilot.h"
#include "GameLogic.h"
#include "IPlayer.h"
#include "IPlayerManager.h"
#include "PlayerManager.h"
#include "RaceTestSupport.h"

// The client's network thread adds and removes the mirror's players while
// the main thread runs the race: every pass, look-up and chunk removal must
// stay consistent (run this under the thread sanitizer too).
TEST(RaceThreads, PlayersComeAndGoWhileTheMirrorRaces)
{
    GameLogic logic(false, false);
    RecordingListener listener;
    logic.addListener(&listener);
    IPlayerManager& players = *logic.getPlayerManager();
    for (int i = 0; i < 4; ++i)
        players.addPlayer("Ship" + std::to_string(i));
    logic.generateTrack(8);
    logic.start(0);

    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread network([&] {
        int n = 0;
        while (!stop.load())
        {
            const std::string name = "Net" + std::to_string(n % 5);
            if (players.hasPlayerNamed(name))
                players.removePlayer(PlayerManager::idFromName(name));
            IPlayer* p = players.addPlayer(name);
            players.applyToPlayer(p->getId(), [](IPlayer& q) { q.setControls(0.0f, 1.0f, 0.0f, 0.0f); });
            if (n % 3 == 0)
                players.removePlayer(p->getId());
            (void)players.getPlayerCount();
            ++n;
            changes.fetch_add(1);
            std::this_thread::yield();
        }
    });

    // On a loaded machine the network thread may not have run at all yet:
    // the race starts once it has, so the two always overlap.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (changes.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    Autopilot pilot(logic);
    for (int i = 0; i < 60 * 25 && logic.getState() == IGameLogic::Racing; ++i)
    {
        pilot.drive();
        logic.update(1.0f / 60.0f);
        (void)logic.getRanking();
    }
    stop.store(true);
    network.join();
    EXPECT_GT(changes.load(), 0);
    EXPECT_GE(listener.count("chunkRemoved"), 1u);
    logic.removeListener(&listener);
}

// Time per tick of GameLogic::update with 1, 4 and 8 ships racing, and of a
// whole headless race from seed to end.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Autopilot.h"
#include "GameLogic.h"
#include "IPlayerManager.h"
#include "Logger/Logger.h"
#include "Utils.h"

namespace
{
constexpr float TICK = 1.0f / 60.0f;

std::unique_ptr<GameLogic> newRace(int ships, int seed, bool authoritative)
{
    // A lone authoritative ship races only in a local solo race (a server
    // race of one ends at once).
    auto logic = std::make_unique<GameLogic>(authoritative, authoritative && ships == 1);
    for (int i = 0; i < ships; ++i)
        logic->getPlayerManager()->addPlayer("Ship" + std::to_string(i));
    logic->generateTrack(seed);
    logic->start(0);
    return logic;
}

Logger& logger()
{
    static Logger instance("racebench", "Korvane");
    return instance;
}

// One racing tick (the autopilot's inputs are set outside the timing).
void BM_UpdateTick(benchmark::State& state)
{
    logger();
    const int ships = static_cast<int>(state.range(0));
    const bool authoritative = state.range(1) != 0;
    int seed = 1;
    auto logic = newRace(ships, seed, authoritative);
    auto pilot = std::make_unique<Autopilot>(*logic);
    for (auto _ : state)
    {
        if (logic->getState() != IGameLogic::Racing)
        {
            state.PauseTiming();
            pilot.reset();
            logic = newRace(ships, ++seed, authoritative);
            pilot = std::make_unique<Autopilot>(*logic);
            state.ResumeTiming();
        }
        state.PauseTiming();
        pilot->drive();
        state.ResumeTiming();
        logic->update(TICK);
    }
    state.SetLabel(authoritative ? (ships == 1 ? "local solo" : "authoritative") : "mirror");
}
BENCHMARK(BM_UpdateTick)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000);

// A whole race with track generation, autopilot and every tick.
void BM_WholeRace(benchmark::State& state)
{
    logger();
    const int ships = static_cast<int>(state.range(0));
    int seed = 100;
    std::uint64_t ticks = 0;
    for (auto _ : state)
    {
        auto logic = newRace(ships, seed++, true);
        Autopilot pilot(*logic);
        while (logic->getState() == IGameLogic::Racing)
        {
            pilot.drive();
            logic->update(TICK);
            ++ticks;
        }
    }
    state.counters["ticks/race"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeRace)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);
}

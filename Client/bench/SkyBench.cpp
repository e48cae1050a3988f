// Painting the procedural sky in memory, as a race paints its texture:
// the whole sky per level, and one nebula step alone, with 1 and 6 workers.
// Aims: "Detailed" in under 1 s; six workers at least 4 times faster than
// one on the nebula step.
#include <benchmark/benchmark.h>

#include <memory>

#include "Scene/MemorySkyTarget.h"
#include "Scene/SkyPainter.h"
#include "Scene/Skybox.h"
#include "ThreadPool.h"
#include "WELL512Random.h"

namespace
{
// Seed 2024 plans 42 bright stars, 2 halos and, at "Detailed", 2 nebulae
// (the mean count at that level).
constexpr unsigned SEED = 2024;

void wholeSky(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    Skybox skybox(std::make_unique<MemorySkyTarget>(), static_cast<unsigned>(state.range(1)));
    for (auto _ : state)
    {
        skybox.prepareSteps(SEED, level);
        while (skybox.step())
        {
        }
    }
    state.SetLabel(level == 0 ? "Quick" : level == 1 ? "Simple" : "Detailed");
}

void nebulaStep(benchmark::State& state)
{
    MemorySkyTarget target;
    SkyFaces faces;
    target.lockFaces(faces);
    SkyPainter::fillBlack(faces);
    ThreadPool pool(static_cast<unsigned>(state.range(0)));
    WELL512Random random;
    random.seed(static_cast<int>(SEED));
    for (auto _ : state)
        SkyPainter::drawNebula(faces, random, pool);
    target.unlockFaces();
}
}  // namespace

BENCHMARK(wholeSky)
    ->ArgNames({"level", "workers"})
    ->ArgsProduct({{0, 1, 2}, {1, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(nebulaStep)->ArgName("workers")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

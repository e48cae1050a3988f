/*
 * Times random draws and a thread pool round trip with Google Benchmark. Setup stays outside the
 * measured loops, and the fixed seed makes every run draw the same sequence. DoNotOptimize keeps
 * the compiler from dropping unused results.
 */
#include <benchmark/benchmark.h>

#include <map>

#include "ThreadPool.h"
#include "WELL512Random.h"

static void BM_Well512Next(benchmark::State& state)
{
    WELL512Random rng;
    rng.seed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.next());
}
BENCHMARK(BM_Well512Next);

static void BM_RandInt(benchmark::State& state)
{
    WELL512Random rng;
    rng.seed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.randInt(-50, 50));
}
BENCHMARK(BM_RandInt);

static void BM_PickWeighted(benchmark::State& state)
{
    WELL512Random rng;
    rng.seed(1);
    // The running sums are 40, 65, 85, 95 and 100, so a remainder of 70 walks three entries and
    // picks key 2.
    const std::map<int, unsigned> weights = {{0, 40}, {1, 25}, {2, 20}, {3, 10}, {4, 5}};
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.pickWeighted(weights));
}
BENCHMARK(BM_PickWeighted);

// Six tasks then waitAll: the sky box's use of the pool, minus the work.
static void BM_ThreadPoolSixTasksAndWait(benchmark::State& state)
{
    ThreadPool pool(6);
    for (auto _ : state)
    {
        for (int i = 0; i < 6; ++i)
            pool.enqueue([] {});
        pool.waitAll();
    }
}
BENCHMARK(BM_ThreadPoolSixTasksAndWait);

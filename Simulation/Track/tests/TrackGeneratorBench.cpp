#include <algorithm>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "Track.h"
#include "TrackGenerator.h"
#include "WELL512Random.h"

// A race's track (50 chunks, width 8) for seed after seed. Reports the mean
// and the worst time per track and the attempts each seed needed.
static void BM_GenerateRaceTrack(benchmark::State& state)
{
    TrackGenerator::getSlice("Track");   // slices load outside the timing
    int seed = 1;
    double worst = 0.0;
    double attempts = 0.0;
    unsigned maxAttempts = 0;
    double retries = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        WELL512Random random;
        random.seed(seed++);
        TrackGenerator generator(&random, TrackGenerationParameters(50, 8));
        std::unique_ptr<Track> track(generator.generate());
        benchmark::DoNotOptimize(track.get());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        attempts += generator.getAttempts();
        maxAttempts = std::max(maxAttempts, generator.getAttempts());
        retries += generator.getRetries();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["attempts_per_seed"] = attempts / n;
    state.counters["max_attempts"] = maxAttempts;
    state.counters["retries_per_seed"] = retries / n;
}
BENCHMARK(BM_GenerateRaceTrack)->Unit(benchmark::kMillisecond)->Iterations(500);

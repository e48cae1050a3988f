#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Track.h"
#include "TrackChunk.h"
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

namespace
{
// Points near a race track's centre line, as ships are during a race.
std::vector<glm::vec3> pointsAlong(const Track& track, size_t count)
{
    std::vector<glm::vec3> points;
    std::vector<const TrackChunk*> chunks(track.chunks().begin(), track.chunks().end());
    for (size_t i = 0; i < count; ++i)
    {
        const TrackChunk& chunk = *chunks[i % chunks.size()];
        const float t = static_cast<float>((i * 7) % 100) / 100.0f;
        points.push_back(chunk.transformAt(t).position + glm::vec3(0.0f, 2.0f, static_cast<float>(i % 9) - 4.0f));
    }
    return points;
}
}

// The chunk nearest to a ship, asked several times per ship and tick.
static void BM_FindChunk(benchmark::State& state)
{
    WELL512Random random;
    random.seed(7);
    std::unique_ptr<Track> track(TrackGenerator(&random, TrackGenerationParameters(50, 8)).generate());
    const std::vector<glm::vec3> points = pointsAlong(*track, 1024);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(track->findChunk(points[i]));
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_FindChunk);

// A ship's projection onto its chunk: three curve points and a frame.
static void BM_ProjectOnChunk(benchmark::State& state)
{
    WELL512Random random;
    random.seed(7);
    std::unique_ptr<Track> track(TrackGenerator(&random, TrackGenerationParameters(50, 8)).generate());
    const std::vector<glm::vec3> points = pointsAlong(*track, 1024);
    std::vector<const TrackChunk*> chunks;
    for (const glm::vec3& p : points)
        chunks.push_back(track->findChunk(p));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(chunks[i]->project(points[i]));
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_ProjectOnChunk);

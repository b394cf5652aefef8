// How fast a level's recorded solution replays headless, from the boot scene to the exit: the
// "realtime_x" counter is how many seconds of play run in one second of wall time (the boot and the
// saves included).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "flow/LevelManager.h"
#include "flow/Replay.h"
#include "platform/core/Game.h"
#include "platform/app/headless/HeadlessLoop.h"

namespace stepstone {
namespace {

void BM_ReplaySolution(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    Solution solution;
    std::string error;
    const auto file = std::filesystem::path(STEPSTONE_ASSET_DIR) / "resources" /
                      (LevelManager::LevelPath(chapter, level) + ".solution");
    if (!solution.Load(file, &error)) return state.SkipWithError(error.c_str());
    long frames = 0;
    for (auto _ : state) {
        BenchWorld world("replay");
        RegisterGameTypes(world.types);
        world.LoadSceneNow("InitScene");
        Replay replay(world, solution);
        HeadlessLoop loop(world);
        if (loop.Run(replay) != ReplayStatus::Finished) return state.SkipWithError(replay.Outcome().c_str());
        frames += replay.Frames();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
// Chapter 1's first, middle and last level, chapter 2's last (beams, mirrors, a fan and a chain) and
// chapter 4's last (spikes, a hammer and the closing sequence).
BENCHMARK(BM_ReplaySolution)->Args({1, 1})->Args({1, 5})->Args({1, 10})->Args({2, 10})->Args({4, 10})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone

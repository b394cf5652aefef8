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

void ReplayLevel(benchmark::State& state, int chapter, int level) {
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
void BM_ReplaySolution(benchmark::State& state) {
    ReplayLevel(state, 1, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReplaySolution)->Arg(1)->Arg(5)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Chapter 3's densest level: every carried piece, the scale, a floating tile, a button and a sliding block.
void BM_ReplayChapterThree(benchmark::State& state) {
    ReplayLevel(state, 3, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReplayChapterThree)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone

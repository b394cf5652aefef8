// A frame of the busiest night level in play, with all its beams tracing and bouncing: the whole frame
// (physics, the character, the mechanisms, the traces), and the traces alone.

#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "mechanics/lasers/LaserManager.h"

namespace stepstone {
namespace {

constexpr int kChapter = 2;
constexpr int kLevel = 10;  // two emitters, a mirror, a fan, a chain and a block

void BM_NightLevelFrame(benchmark::State& state) {
    BenchWorld world("night-frame");
    if (!LevelInPlay(world, kChapter, kLevel))
        return state.SkipWithError("chapter 2 level 10 did not come into play");
    const auto beams = world.FindObjectsOfType<LaserManager>();
    world.Step(1.0f / 60);  // the beams switch on in their first frame of play
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["beams"] = static_cast<double>(beams.size());
}
BENCHMARK(BM_NightLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

// The two costs of the game flow that sit on a player's path: loading "PlayScene" with a level built
// from its template (the frame after a scene change), and one rewrite of the play-time file, which
// happens every five seconds of play.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchWorld.h"
#include "flow/DataManager.h"
#include "flow/SaveSystem.h"
#include "platform/core/Game.h"

namespace stepstone {
namespace {

// Scene load, level template instantiated, named parts found and the build-up scheduled.
void BM_LoadLevelIntoPlayScene(benchmark::State& state) {
    BenchWorld world("level");
    RegisterGameTypes(world.types);
    auto* data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    data->levelCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        world.LoadSceneNow("PlayScene");
        world.Step(1.0f / 60);  // the first frame builds the level
    }
}
BENCHMARK(BM_LoadLevelIntoPlayScene)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SaveTimerFile(benchmark::State& state) {
    BenchWorld world("saves");
    RegisterGameTypes(world.types);
    SceneObject* holder = world.CreateObject("DataManager");
    auto* data = holder->AddComponent<DataManager>();
    auto* saves = holder->AddComponent<SaveSystem>();
    for (auto _ : state) {
        data->timePlayed += 5;
        saves->SaveTimerData();
    }
}
BENCHMARK(BM_SaveTimerFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

// What sound costs: following the players at the end of a frame in a scene full of other components,
// and decoding the longest music track.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

// The audio manager's fifty players, a few of them playing, among `range(0)` scenery components.
void BM_FollowPlayers(benchmark::State& state) {
    BenchWorld world("audio");
    for (int64_t i = 0; i < state.range(0); ++i) world.CreateObject("Block")->AddComponent<MeshRenderer>();
    SceneObject* manager = world.CreateObject("AudioManager");
    for (int i = 0; i < 50; ++i) {
        AudioPlayer* p = manager->AddComponent<AudioPlayer>();
        p->clip = "sound" + std::to_string(i) + ".ogg";
        p->loop = true;
        if (i % 10 == 0) p->Play();
    }
    RecordingAudio audio;
    for (auto _ : state) audio.Update(world);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_FollowPlayers)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DecodeMusic(benchmark::State& state) {
    const auto file = std::filesystem::path(STEPSTONE_ASSET_DIR) / "sounds" / "horror.ogg";
    for (auto _ : state) benchmark::DoNotOptimize(DecodeAudioClip(file));
}
BENCHMARK(BM_DecodeMusic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone

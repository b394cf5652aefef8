// Cost of the UI controls' frame: the HUD's panels laid out, hit-tested and turned into ImGui draw lists.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchWorld.h"
#include "platform/core/Game.h"
#include "platform/ui/imgui/UILayer.h"

namespace stepstone {
namespace {

void BM_UIFrameWithHUD(benchmark::State& state) {
    BenchWorld world("ui");
    RegisterGameTypes(world.types);
    UILayer ui(world);
    SceneObject* hud = world.Instantiate("UI/GameplayHUD");
    // The busiest moment: the in-play panel under the open settings screen.
    if (hud) hud->FindChild("SettingsPortrait")->SetActive(true);
    world.Step(1.0f / 60);
    for (auto _ : state) ui.RunFrame();
}
BENCHMARK(BM_UIFrameWithHUD)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

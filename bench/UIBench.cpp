// Cost of the UI controls' frame: the HUD's panels laid out, hit-tested and turned into ImGui draw lists.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchWorld.h"
#include "platform/core/Game.h"
#include "platform/ui/UI.h"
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

// A frame showing a text of the argument's length, as a remote notice may be: the cost of the text stops
// growing at what a screen can show.
void BM_UIFrameWithLongText(benchmark::State& state) {
    BenchWorld world("ui");
    UILayer ui(world);
    SceneObject* label = world.CreateObject("Notice");
    label->AddComponent<UIRect>()->size = {600, 800};
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "A notice from far away. ";
    if (state.range(0) > 1000) text[text.size() / 2] = '\n';
    label->AddComponent<Text>()->text = text;
    world.Step(1.0f / 60);
    for (auto _ : state) ui.RunFrame();
}
BENCHMARK(BM_UIFrameWithLongText)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A frame that takes the argument's number of pointer-downs (fingers of their own, and the mouse pressed
// again and again) over the HUD: it should grow with the count, not with its square.
void BM_PointerDownsInOneFrame(benchmark::State& state) {
    BenchWorld world("ui");
    RegisterGameTypes(world.types);
    UILayer ui(world);
    ui.Install();
    world.Instantiate("UI/GameplayHUD");
    world.Step(1.0f / 60);
    const int downs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        world.input.BeginFrame();
        for (int i = 0; i < downs; ++i) world.input.PointerDown(i % 2 == 0 ? 0 : i, {360, 640});
        world.Step(1.0f / 60);
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
    state.SetComplexityN(downs);
}
BENCHMARK(BM_PointerDownsInOneFrame)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone

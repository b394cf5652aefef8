// One windowed frame of the busiest shipped level (chapter 1, level 3: the most meshes) at 1280x720, as the
// machine's OpenGL ES driver draws it: the world's step, the HUD and the renderer. Needs a display
// (tools/bench.sh provides a virtual one); without one the benchmark reports itself skipped.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchWorld.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/app/sdl/GameWindow.h"
#include "platform/core/Game.h"
#include "platform/render/gles/Renderer.h"
#include "platform/ui/imgui/UILayer.h"

namespace stepstone {
namespace {

constexpr int kChapter = 1, kLevel = 3;

void BM_RenderedLevelFrame(benchmark::State& state) {
    BenchWorld world("render");
    RegisterGameTypes(world.types);
    UILayer ui(world);
    ui.Install();
    DataManager* progress = world.CreateObject("DataManager")->AddComponent<DataManager>();
    progress->chapterCount = kChapter;
    progress->levelCount = kLevel;
    progress->orientation = 1;  // landscape, so the window keeps its 1280x720 shape
    std::string whyNot;
    std::unique_ptr<GameWindow> window = GameWindow::Open(world, ui, std::pair(1280, 720), &whyNot);
    if (!window) {
        state.SkipWithError(("skipped: " + whyNot).c_str());
        return;
    }
    if (!world.LoadSceneNow("PlayScene")) {
        state.SkipWithError(world.LastError().c_str());
        return;
    }
    WindowRun run;
    run.fixedFrameTime = 0.1f;
    run.frames = 1;
    window->Run(run);
    GameManager::Instance->SpeedUpLevelBuild(true);
    for (int i = 0; i < 100 && GameManager::Instance->gameState != GameState::Playing; ++i) window->Run(run);
    if (GameManager::Instance->gameState != GameState::Playing) {
        state.SkipWithError("the level's build-up did not end");
        return;
    }

    run.fixedFrameTime = 1.0f / 60;
    run.paced = false;
    for (auto _ : state) window->Run(run);
    const FrameStats& stats = window->GetRenderer().Stats();
    state.counters["drawCalls"] = stats.DrawCalls();
    state.counters["sceneDrawCalls"] = stats.sceneDrawCalls;
    state.counters["uiDrawCalls"] = stats.uiDrawCalls;
    state.counters["meshes"] = stats.meshInstances;
    state.counters["width"] = world.screen.width;
    state.counters["height"] = world.screen.height;
}
BENCHMARK(BM_RenderedLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone

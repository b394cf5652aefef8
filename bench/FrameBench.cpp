// Cost of one frame of the loop with many scene objects, each carrying a per-frame behaviour.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchWorld.h"

namespace stepstone {
namespace {

class Spinner final : public Behaviour {
    STEPSTONE_COMPONENT(Spinner)
  public:
    static void Reflect(ClassBuilder<Spinner>&) {}
    void Update() override {
        Owner().SetLocalPosition(Owner().localPosition + Vec3{0, GetWorld().time.deltaTime * 0.01f, 0});
    }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    BenchWorld world("frame");
    // Objects sit in small groups under parents, like blocks under a level root.
    SceneObject* group = nullptr;
    for (int64_t i = 0; i < state.range(0); ++i) {
        if (i % 20 == 0) group = world.CreateObject("Group");
        world.CreateObject("Block", group)->AddComponent<Spinner>();
    }
    world.Step(1.0f / 60);  // first frame runs the Start calls
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

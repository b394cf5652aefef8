// Cost of rebuilding the navigation mesh of a block level at run time (a block was dropped, a wall blown
// up), and of one frame of physics on the same level with a walking character.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include "platform/Colliders.h"
#include "platform/NavMeshAgent.h"
#include "platform/NavMeshSurface.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace stepstone {
namespace {

// A square of unit blocks `side` wide, every seventh one raised into a step, like a large level.
SceneObject* BuildLevel(World& world, int side) {
    SceneObject* level = world.CreateObject("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            SceneObject* block = world.CreateObject("Block", level);
            const bool raised = (x * side + z) % 7 == 0;
            block->localPosition = {static_cast<float>(x), raised ? 0.5f : -0.5f, static_cast<float>(z)};
            block->AddComponent<BoxCollider>();
        }
    return level;
}

void BM_NavMeshRebuild(benchmark::State& state) {
    World world(WorldConfig{STEPSTONE_ASSET_DIR, std::filesystem::temp_directory_path() / "stepstone-bench"});
    world.logSink = nullptr;
    const int side = static_cast<int>(state.range(0));
    auto* surface = BuildLevel(world, side)->GetComponent<NavMeshSurface>();
    for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
    state.counters["blocks"] = side * side;
}
BENCHMARK(BM_NavMeshRebuild)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_PhysicsFrameWithWalker(benchmark::State& state) {
    World world(WorldConfig{STEPSTONE_ASSET_DIR, std::filesystem::temp_directory_path() / "stepstone-bench"});
    world.logSink = nullptr;
    BuildLevel(world, 20)->GetComponent<NavMeshSurface>()->BuildNavMesh();
    SceneObject* walker = world.CreateObject("Walker");
    walker->localPosition = {1, 0, 2};
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.5f, 0};
    capsule->height = 1;
    capsule->radius = 0.25f;
    walker->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* agent = walker->AddComponent<NavMeshAgent>();
    std::array<Collider*, 3> feet{};
    world.Step(1.0f / 60);
    const std::array<Vec3, 2> ends{Vec3{18, 0, 17}, Vec3{1, 0, 2}};
    std::size_t next = 0;
    for (auto _ : state) {
        // Walks back and forth across the level.
        if (!agent->HasPath()) agent->SetDestination(ends[next++ % 2]);
        world.Step(1.0f / 60);
        benchmark::DoNotOptimize(world.physics.OverlapSphere(walker->Position(), 0.2f, feet));
    }
}
BENCHMARK(BM_PhysicsFrameWithWalker)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

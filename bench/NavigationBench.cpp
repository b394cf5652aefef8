// Navigation and frame costs on a large block level: 20 x 20 ground blocks with 30 movable blocks on top,
// like the biggest levels of the game. Measured: a full build, the rebuild after a block was dragged one
// step, a path query from corner to corner, and one whole frame with the character walking across, also
// with every movable block running the game's own block behaviour (its per-frame player test).

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/AudioManager.h"
#include "bench/BenchWorld.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "mechanics/blocks/MoveAbleGround.h"
#include "platform/core/Game.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "player/PlayerController.h"

namespace stepstone {
namespace {

constexpr int kSide = 20;
constexpr int kMovable = 30;

struct Level {
    explicit Level(bool gameTypes = false) : world("navigation") {
        if (gameTypes) RegisterGameTypes(world.types);
        SceneObject* root = world.CreateObject("Level");
        surface = root->AddComponent<NavMeshSurface>();
        surface->buildOnStart = false;
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z) {
                SceneObject* block = world.CreateObject("Block", root);
                block->SetLocalPosition({static_cast<float>(x), -0.5f, static_cast<float>(z)});
                block->AddComponent<BoxCollider>();
            }
        // Movable blocks stand one step up, scattered over the level.
        for (int i = 0; i < kMovable; ++i) {
            SceneObject* block = world.CreateObject("MoveableGround", root);
            block->tag = "MoveableGround";
            block->SetLocalPosition(
                {static_cast<float>((i * 7) % kSide), 0.5f, static_cast<float>((i * 11 + 3) % kSide)});
            block->AddComponent<BoxCollider>();
            movable.push_back(block);
        }
        surface->BuildNavMesh();
    }

    BenchWorld world;
    NavMeshSurface* surface = nullptr;
    std::vector<SceneObject*> movable;
};

void BM_NavMeshFullBuild(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.world.navigation.Clear(level.surface);
        benchmark::DoNotOptimize(level.surface->BuildNavMesh());
    }
}
BENCHMARK(BM_NavMeshFullBuild)->Unit(benchmark::kMillisecond);

void BM_NavMeshRebuildAfterBlockMove(benchmark::State& state) {
    Level level;
    SceneObject* block = level.movable[12];
    const Vec3 home = block->localPosition;
    bool out = false;
    for (auto _ : state) {
        // Dragged one step sideways and back, each followed by the rebuild a release asks for.
        out = !out;
        block->SetLocalPosition(home + Vec3{out ? 1.0f : 0.0f, 0, 0});
        benchmark::DoNotOptimize(level.surface->BuildNavMesh());
    }
}
BENCHMARK(BM_NavMeshRebuildAfterBlockMove)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheLevel(benchmark::State& state) {
    Level level;
    NavMeshPath path;
    for (auto _ : state) {
        level.world.navigation.CalculatePath({0, 0, 1}, {kSide - 1, 0, kSide - 2}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_PathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

// Physics, the agent and every behaviour of the shipped character and the managers it talks to.
void WalkingFrames(benchmark::State& state, bool blockBehaviours) {
    Level level(true);
    World& w = level.world;
    if (blockBehaviours)
        for (SceneObject* block : level.movable) block->AddComponent<MoveAbleGround>();
    w.CreateObject("GameManager")->AddComponent<GameManager>();
    w.CreateObject("DataManager")->AddComponent<DataManager>();
    w.CreateObject("AudioManager")->AddComponent<AudioManager>();
    SceneObject* eye = w.CreateObject("Main Camera");
    eye->tag = "MainCamera";
    eye->SetLocalPosition({kSide / 2.0f, 20, kSide / 2.0f});
    eye->SetLocalRotation(Quat::Euler(90, 0, 0));
    eye->AddComponent<Camera>();
    SceneObject* player = w.Instantiate("Player/Player");
    player->SetPosition({0, 0, 1});
    for (int i = 0; i < 2; ++i) w.Step(1.0f / 60);
    GameManager::Instance->gameState = GameState::Playing;
    NavMeshAgent* agent = player->GetComponent<NavMeshAgent>();
    const std::array<Vec3, 2> ends{Vec3{kSide - 1, 0, kSide - 2}, Vec3{0, 0, 1}};
    std::size_t next = 0;
    float walked = 0;
    for (auto _ : state) {
        if (agent->IsEnabled() && !agent->HasPath()) agent->SetDestination(ends[next++ % 2]);
        const Vec3 before = player->Position();
        w.input.BeginFrame();
        w.Step(1.0f / 60);
        walked += Distance(before, player->Position());
    }
    // Units moved per frame: the walking speed over 60, unless the character fell or got stuck.
    state.counters["step"] = walked / static_cast<float>(state.iterations());
    state.counters["height"] = player->Position().y;
}

void BM_FrameWithWalkingCharacter(benchmark::State& state) {
    WalkingFrames(state, false);
}
BENCHMARK(BM_FrameWithWalkingCharacter)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWalkingCharacterAndBlockTests(benchmark::State& state) {
    WalkingFrames(state, true);
}
BENCHMARK(BM_FrameWithWalkingCharacterAndBlockTests)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

// A frame of the game's last level in play with every castle hazard working at once: its lever's spikes
// and its hammer, plus a cannon, a crossbow and a swiper firing and sweeping beside the path and a beam
// resting on a bomb, so balls, arrows, contacts and the beam's count all run in the measured frames.

#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "flow/LevelManager.h"
#include "mechanics/projectiles/Cannon.h"
#include "mechanics/projectiles/Crossbow.h"

namespace stepstone {
namespace {

constexpr int kChapter = 4;
constexpr int kLevel = 10;

SceneObject* Place(BenchWorld& world, SceneObject& level, const char* piece, Vec3 at, float yaw) {
    SceneObject* o = world.Instantiate(piece, &level);
    if (o) {
        o->SetPosition(at);
        o->SetEulerAngles({0, yaw, 0});
    }
    return o;
}

void BM_CastleLevelFrame(benchmark::State& state) {
    BenchWorld world("castle-frame");
    if (!LevelInPlay(world, kChapter, kLevel))
        return state.SkipWithError("chapter 4 level 10 did not come into play");
    SceneObject& level = *LevelManager::Instance->currentLevel;
    // Beside the path, firing across the moat at the towers' side, never at the character.
    SceneObject* cannon = Place(world, level, "Pieces/Cannon", {3, 0.5f, 2}, 90);
    SceneObject* crossbow = Place(world, level, "Pieces/Crossbow", {3, 0.5f, 4}, 90);
    Place(world, level, "Pieces/Swiper", {-3, 0.5f, 6}, 0);
    Place(world, level, "Pieces/Bomb", {-3, 0.5f, 10}, 0);
    Place(world, level, "Pieces/LaserEmitter", {-3, 0.5f, 8}, 0);
    // Past the added shooters' random start: both fire from here on (the level's own may wait).
    for (int frames = 0; frames < 60 * 8; ++frames) world.Step(1.0f / 60);
    const Cannon* ball = cannon ? cannon->GetComponent<Cannon>() : nullptr;
    const Crossbow* bow = crossbow ? crossbow->GetComponent<Crossbow>() : nullptr;
    if (!ball || !bow || !ball->warmUp.isPlaying || !bow->warmUp.isPlaying)
        return state.SkipWithError("the shooters did not start");
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_CastleLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone

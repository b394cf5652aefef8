#pragma once
// A headless play world for the movable blocks and floor buttons: the game's character, HUD and
// pieces, a game manager, a sound list with the blocks' sounds (played into a recording backend) and
// a level manager that only answers the level's flags. Levels come from tests/data/blocks; pointer
// input goes through the real Input and the world's pointer picking.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/core/Resources.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Render.h"
#include "tests/GameFixture.h"

namespace stepstone::test {

class BlocksTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    BlocksTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        auto recording = std::make_unique<RecordingAudio>();
        audio = recording.get();
        w.audio = std::move(recording);
        manager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        sounds = w.CreateObject("AudioManager")->AddComponent<AudioManager>();
        sounds->sounds = {SoundGroup("Blocks", {"moveableblock", "buttontrigger", "blockmove"})};
        // Claims the slot for the flags; disabled so that it builds no level of its own.
        level = w.CreateObject("LevelManager")->AddComponent<LevelManager>();
        level->SetEnabled(false);
        w.Instantiate("UI/GameplayHUD");
        player = w.Instantiate("Player/Player");
        player->SetPosition({0, 0.5f, 0});
    }

    // Builds a level file of tests/data/blocks, lets it start and (unless told otherwise) starts play.
    SceneObject* Load(const std::string& file, bool play = true) {
        const Resource* resource = testData.LoadFile("blocks/" + file);
        EXPECT_TRUE(resource) << testData.LastError();
        if (!resource) return nullptr;
        SceneObject* root = game.world.Instantiate(*resource);
        EXPECT_TRUE(root) << game.world.LastError();
        camera = game.world.MainCamera();
        Frames(2);
        if (play) Play();
        return root;
    }

    void Play() {
        manager->gameState = GameState::Playing;
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game.world.input.BeginFrame();
            game.world.Step(kFrame);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The point whose screen spot lies `distance` along one world axis from `from`'s, at `from`'s depth:
    // what a finger must reach to carry a block that far (the camera is not turned about y or z).
    Vec3 Aim(Vec3 from, int axis, float distance) const {
        const SceneObject& eye = camera->Owner();
        const Vec3 along = axis == 0 ? eye.Right() : eye.Up();
        return from + along * (distance / along[axis]);
    }
    // One frame each: the finger goes down, moves (held), comes up.
    void Down(Vec3 at) {
        Pointer([&](Input& in) { in.PointerDown(0, ScreenOf(at)); });
    }
    void Hold(Vec3 at, int frames = 1) {
        for (int i = 0; i < frames; ++i) Pointer([&](Input& in) { in.PointerMove(0, ScreenOf(at)); });
    }
    void Up(Vec3 at) {
        Pointer([&](Input& in) { in.PointerUp(0, ScreenOf(at)); });
    }
    template <class F>
    void Pointer(F&& feed) {
        game.world.input.BeginFrame();
        feed(game.world.input);
        game.world.Step(kFrame);
    }
    // A tap that walks the character, then time to get there.
    void WalkTo(Vec3 ground, float seconds = 3) {
        Down(ground);
        Up(ground);
        Seconds(seconds);
    }

    int Played(const std::string& sound) const {
        return audio->Count(sound + ".ogg", RecordingAudio::What::Played);
    }
    GameState State() const { return manager->gameState; }
    uint64_t MeshVersion() const { return game.world.navigation.Version(); }
    NavMeshAgent& Agent() const { return *player->GetComponent<NavMeshAgent>(); }

    GameWorld game;
    RecordingAudio* audio = nullptr;
    GameManager* manager = nullptr;
    AudioManager* sounds = nullptr;
    LevelManager* level = nullptr;
    SceneObject* player = nullptr;
    Camera* camera = nullptr;
    Resources testData{STEPSTONE_TEST_DATA};
};

}  // namespace stepstone::test

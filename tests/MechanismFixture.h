#pragma once
// A level-less world for the mechanisms: the game manager in play, an audio manager over a recording
// output, the HUD, and the character from its template, held still and weightless far from the origin
// until a test walks it somewhere.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "flow/GameManager.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "tests/GameFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {

class MechanismTest : public ::testing::Test {
  protected:
    static constexpr Vec3 kAway{30, 0.5f, 30};

    // `sounds` are the clips the mechanisms under test may play, as "<name>.ogg".
    MechanismTest(const char* group, std::initializer_list<const char*> sounds)
        : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        auto recording = std::make_unique<RecordingAudio>();
        audio = recording.get();
        w.audio = std::move(recording);
        gameManager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        w.CreateObject("AudioManager")->AddComponent<AudioManager>()->sounds = {SoundGroup(group, sounds)};
        w.Instantiate("UI/GameplayHUD");
        character = w.Instantiate("Player/Player");
        character->SetPosition(kAway);
        body = character->GetComponent<Rigidbody>();
        body->useGravity = false;
        body->isKinematic = true;
        player = character->GetComponent<PlayerController>();
        game.Frames(1);
        gameManager->gameState = GameState::Playing;
    }

    SceneObject* Point(const char* name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject* o = game.world.CreateObject(name, parent);
        o->SetPosition(at);
        return o;
    }
    SceneObject* TriggerBox(const char* name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject* o = Point(name, at, parent);
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.8f, 1, 0.8f};
        box->center = {0, 0.5f, 0};
        return o;
    }
    void Walk(Vec3 to, int frames = 3) {
        character->SetPosition(to);
        game.Frames(frames);
    }
    Button& HudButton(Ref<Button> GameplayUI::*button) { return *(GameplayUI::Instance.Get()->*button); }
    int Played(const std::string& clip) const {
        return audio->Count(clip + ".ogg", RecordingAudio::What::Played);
    }

    GameWorld game;
    RecordingAudio* audio = nullptr;
    GameManager* gameManager = nullptr;
    SceneObject* character = nullptr;
    Rigidbody* body = nullptr;
    PlayerController* player = nullptr;
};

}  // namespace stepstone::test

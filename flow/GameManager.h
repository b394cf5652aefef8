#pragma once
// Holds the game state of the current scene and performs every faded scene change.

#include <string>

#include "flow/Event.h"
#include "flow/GameState.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;

class GameManager final : public Behaviour {
    STEPSTONE_COMPONENT(GameManager)
  public:
    static inline Ref<GameManager> Instance;
    static void Reflect(ClassBuilder<GameManager>& c);

    GameState gameState = GameState::Intro;
    std::string lossCause;  // what ended the level (the hazard's object), for reports; empty otherwise
    Ref<SceneObject> globalVolume;  // the scene's standing full-screen look, off during the closing fade
    Ref<Animator> tempVolume;       // the transition layer: "START" fades in, "FINISH" fades out

    Event<> screensHidden;         // the level is over or the scene is changing: HUD and menus go
    Event<bool> levelBuildSpedUp;  // true while the build-up runs fast, false once it is back to normal

    void ChangeState(GameState _state);
    // A fatal hazard's part of the death path: state GameOver, remembering what killed the character.
    void LoseLevel(const std::string& cause);
    void FinishLevel();
    void ChangeLevel(const std::string& _sceneName);
    void SpeedUpLevelBuild(bool _isSpeed);

    void Awake() override;
    void Start() override;

  private:
    Routine ChangeScene(std::string _sceneName);
    void StopTempVolume();
    void SetTransitionLayerActive(bool active);
};

}  // namespace stepstone

#pragma once
// A teleport: the HUD's teleport button hides the character, sends a glowing effect to the target at a
// steady pace, and brings the character back there.

#include "platform/core/Reflection.h"

namespace stepstone {

class GameplayUI;
class PlayerController;

class Teleport final : public Behaviour {
    STEPSTONE_COMPONENT(Teleport)
  public:
    static void Reflect(ClassBuilder<Teleport>& c);

    static constexpr float TravelSpeed = 3.5f;  // units per second
    static constexpr float ArriveDistance = 0.1f;

    Ref<SceneObject> teleportParticle;
    Ref<SceneObject> target;
    bool isTeleporting = false;
    Ref<PlayerController> player;
    Ref<GameplayUI> gameplayUI;

    void TeleportPlayer();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;

  private:
    void Arrive();
    void ShowButton(bool shown);
};

}  // namespace stepstone

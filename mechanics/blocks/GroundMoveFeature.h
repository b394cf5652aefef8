#pragma once
// A floor button. The block it raises waits ten units under its place until the character steps on
// the button; then it rises, and the navigation mesh is rebuilt so the character can walk over it.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;

class GroundMoveFeature final : public Behaviour {
    STEPSTONE_COMPONENT(GroundMoveFeature)
  public:
    static void Reflect(ClassBuilder<GroundMoveFeature>& c);

    static constexpr float HiddenDepth = 10;  // how far under its place the block waits
    static constexpr float RiseSpeed = 2;     // approach factor per second
    static constexpr float ArrivalDistance = 0.2f;
    static constexpr float SoundDelay = 0.5f;

    Ref<SceneObject> groundToMove;
    Ref<SceneObject> navMeshBlocker;
    Ref<Animator> cubeAnim;
    bool shouldMove = false;
    Vec3 targetPos;
    bool shouldUnparentNavMeshBlocker = false;

    void TriggerMovement();
    void PlaySound();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;

  private:
    void Arrive();

    bool triggered_ = false;  // the button works once per level, also after the block has arrived
};

}  // namespace stepstone

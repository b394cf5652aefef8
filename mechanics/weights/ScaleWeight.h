#pragma once
// One pan of a balance scale. The character stepping on carries the pan to its other level while the
// partner pan moves the opposite way; at the stop the character walks off, and the pan returns. A pan
// may first need a stone on it, and then shows its hint to a character without one.

#include <array>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

namespace stepstone {

class Collider;
class ParticleEffect;
class PlayerController;

class ScaleWeight final : public Behaviour {
    STEPSTONE_COMPONENT(ScaleWeight)
  public:
    static void Reflect(ClassBuilder<ScaleWeight>& c);

    static constexpr float RideRadius = 0.2f;
    static constexpr float ResetDelay = 2;
    static constexpr float DefaultMovementDuration = 1;  // seconds for a ride; the return takes half

    Ref<SceneObject> checkWeightText;
    Ref<SceneObject> thisTransform;
    Ref<SceneObject> otherWeight;
    Ref<SceneObject> initialPosition;  // its y: where the pan waits
    Ref<SceneObject> finalPosition;    // its y: where a ride takes it
    float movementDuration = DefaultMovementDuration;
    bool isPlayerOnWeight = false;
    RoutineId weightCoroutine;
    bool reachedEnd = false;
    bool istriggered = false;
    bool hasStone = false;
    bool shouldHaveStone = true;
    LayerMask targetLayer;
    std::array<Collider*, 3> playerCheck{};  // allocated once: the test runs every frame
    int numColliderPlayer = 0;
    Ref<SceneObject> playerTransform;
    Ref<PlayerController> playerController;
    Ref<ParticleEffect> dustParticle;

    bool IsPlayer();
    void Reset();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;

  private:
    bool Ready() const;
    void TriggerPlayer();
    void StepOff();
    void MeetStop();
    void Move(float startY, float endY, bool isGoingUp);
    Routine MoveWeights(float startPos, float endPos, bool isGoingUp);
    void ShowHint(bool show);
    void SetPlayerFree(bool free);
};

}  // namespace stepstone

#pragma once
// The first-run intro's character: walks up to the spinning object, stops at the "PlayerStop" trigger,
// slows and picks the object up; then the camera's and the scene's closing animations play and the menu
// follows. After its first seconds a "Skip" button goes straight to the menu.

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class Button;
class NavMeshAgent;
class Rigidbody;

class PlayerIntro final : public Behaviour {
    STEPSTONE_COMPONENT(PlayerIntro)
  public:
    static void Reflect(ClassBuilder<PlayerIntro>& c);

    static constexpr const char* StopTrigger = "PlayerStop";
    static constexpr float ModelDrop = 0.2f;  // the model stands this much lower while the agent walks
    static constexpr float HeldZ = -3;        // the depth at which the picked-up object is held
    static constexpr float PullRate = 10;

    Ref<Animator> thisAnim;
    Ref<Animator> camAnim;
    Ref<Animator> introAnim;
    Ref<NavMeshAgent> agent;
    Ref<SceneObject> target;
    Ref<SceneObject> objectToHold;
    Ref<SceneObject> grabPosition;
    Ref<Button> skipButton;
    static constexpr float SkipDelay = 3;  // seconds before the skip button shows
    Ref<SceneObject> thisTransform;
    Ref<Rigidbody> thisRigid;
    float speed = 3;
    bool hasGrabbed = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;

  private:
    Routine Grab();
    Routine OfferSkip();
    void ToMenu();
    static void StopSpinning(SceneObject& object);
    void SetSpeed();
    bool walking_ = false;  // the agent has its destination
};

// The intro's sounds, called by its animations.
class FinishIntro final : public Behaviour {
    STEPSTONE_COMPONENT(FinishIntro)
  public:
    static void Reflect(ClassBuilder<FinishIntro>& c);
    void PlayHearbeat();
    void PlaySwoosh();
};

}  // namespace stepstone

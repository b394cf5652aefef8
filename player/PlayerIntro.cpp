/*
 * Runs the intro from the walk to the menu. Update orders the walk, keeps the model on the
 * character and pulls the object towards the hand while hasGrabbed is set. Entering the stop
 * trigger ends the walk and starts Grab, a timed routine that lowers the shared speed value to
 * zero between waits and then loads the menu. The skip button reaches the menu by the same method.
 */
#include "player/PlayerIntro.h"

#include <algorithm>

#include "audio/SoundRequest.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"

namespace stepstone {

void PlayerIntro::Reflect(ClassBuilder<PlayerIntro>& c) {
    c.Field("thisAnim", &PlayerIntro::thisAnim);
    c.Field("camAnim", &PlayerIntro::camAnim);
    c.Field("introAnim", &PlayerIntro::introAnim);
    c.Field("target", &PlayerIntro::target);
    c.Field("objectToHold", &PlayerIntro::objectToHold);
    c.Field("grabPosition", &PlayerIntro::grabPosition);
    c.Field("skipButton", &PlayerIntro::skipButton);
}

void PlayerIntro::Awake() {
    thisTransform = &Owner();
    thisRigid = Owner().GetComponent<Rigidbody>();
    agent = Owner().GetComponent<NavMeshAgent>();
    speed = 3;
}

void PlayerIntro::Start() {
    if (!skipButton) return;
    skipButton->onPress.AddListener([self = Ref<PlayerIntro>(this)] {
        if (self) self->ToMenu();
    });
    StartRoutine(OfferSkip());
}

Routine PlayerIntro::OfferSkip() {
    co_await WaitSeconds{SkipDelay};
    if (skipButton) skipButton->Owner().SetActive(true);
}

void PlayerIntro::ToMenu() {
    if (skipButton) skipButton->Owner().SetActive(false);
    GetWorld().LoadScene("MenuScene");
}

void PlayerIntro::Update() {
    // The walkable mesh is built on the scene's first frame, so the walk is ordered once it exists.
    if (!walking_ && agent && target && agent->IsEnabled())
        walking_ = agent->SetDestination(target->Position());
    // The model follows the character every frame, lowered by ModelDrop only while the agent is
    // enabled, so the offset goes once the stop trigger disables it.
    if (thisAnim) {
        SceneObject& model = thisAnim->Owner();
        const bool walking = agent && agent->IsEnabled();
        model.SetPosition(thisTransform->Position() - Vec3{0, walking ? ModelDrop : 0.0f, 0});
        model.SetRotation(thisTransform->Rotation());
    }
    if (hasGrabbed && objectToHold && grabPosition) {
        const Vec3 hold{grabPosition->Position().x, grabPosition->Position().y, HeldZ};
        // Covers a fraction of the remaining distance per frame: at 0.25, an object 2 units away
        // moves 0.5. The clamp to 1 keeps a long frame from overshooting the hold point.
        const float f = std::clamp(GetWorld().time.deltaTime * PullRate, 0.0f, 1.0f);
        objectToHold->SetPosition(objectToHold->Position() + (hold - objectToHold->Position()) * f);
    }
}

void PlayerIntro::OnTriggerEnter(SceneObject& other) {
    if (other.name != StopTrigger) return;
    if (agent) {
        agent->ResetPath();
        agent->SetEnabled(false);
    }
    if (thisRigid) thisRigid->isKinematic = true;
    // Keeps a later entry from starting a second Grab, which would lower the same speed value
    // twice as fast.
    if (Collider* trigger = other.GetComponent<Collider>()) trigger->SetEnabled(false);
    StartRoutine(Grab());
}

// Drives the animation only; the agent's own pace is not changed here.
void PlayerIntro::SetSpeed() {
    if (thisAnim) thisAnim->SetFloat("Speed", speed);
}

// The relic turns on the mover its scene gives it; in hand, it holds still.
void PlayerIntro::StopSpinning(SceneObject& object) {
    if (Component* spin = object.GetComponent("RotateAroundSelf")) spin->SetEnabled(false);
    for (SceneObject* child : object.Children()) StopSpinning(*child);
}

// Speed starts at 3, so the first loop takes about 0.67 seconds and sets hasGrabbed about halfway,
// at 2.5. With the slower loops and the waits, the menu loads roughly 17.5 seconds after the
// trigger.
Routine PlayerIntro::Grab() {
    World& world = GetWorld();
    while (speed > 2) {
        if (speed <= 2.5f && !hasGrabbed) {
            hasGrabbed = true;
            if (objectToHold) StopSpinning(*objectToHold);
        }
        speed -= world.time.deltaTime * 1.5f;
        SetSpeed();
        co_await NextFrame{};
    }
    while (speed > 1) {
        speed -= world.time.deltaTime;
        SetSpeed();
        co_await NextFrame{};
    }
    co_await NextFrame{};
    co_await WaitSeconds{0.5f};
    // Ends the pull in Update, leaving the object where it has got to.
    hasGrabbed = false;
    if (objectToHold)
        if (Animator* glow = objectToHold->GetComponentInChildren<Animator>(true)) glow->SetEnabled(true);
    co_await WaitSeconds{3.3f};
    if (camAnim) camAnim->SetTrigger("Intro_2");
    while (speed > 0) {
        speed -= world.time.deltaTime;
        SetSpeed();
        co_await NextFrame{};
    }
    co_await WaitSeconds{7};
    if (introAnim) introAnim->SetEnabled(true);
    co_await WaitSeconds{4};
    ToMenu();
}

void FinishIntro::Reflect(ClassBuilder<FinishIntro>& c) {
    c.Operation("PlayHearbeat", &FinishIntro::PlayHearbeat);
    c.Operation("PlaySwoosh", &FinishIntro::PlaySwoosh);
}

void FinishIntro::PlayHearbeat() {
    PlaySound("heartbeat");
}

void FinishIntro::PlaySwoosh() {
    PlaySound("jump1");
}

}  // namespace stepstone

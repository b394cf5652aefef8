/*
 * Runs the closing sequence in two strands that start at the same trigger. OnTriggerEnter freezes
 * the character, takes the camera from its controller and schedules MovePlayer; from then on
 * Update eases the camera towards cameraPosition each frame, while MovePlayer later releases the
 * character towards target. The camera strand has no end of its own, as moveCamera is never
 * cleared.
 */
#include "mechanics/exits/Chapter4Finish.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

// Component-wise interpolation, normalised; the goal is taken on the near side (q and -q are the same
// turn), so the blend never passes through a zero quaternion.
Quat NormalisedLerp(Quat from, Quat to, float t) {
    t = Clamp01(t);
    // For example, from (0, 0, 0, 1) to (0, 0, 0, -1) the dot product is -1, so the goal is
    // flipped and the halfway blend is (0, 0, 0, 1) instead of zero.
    if (Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
    return Quat{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                from.w + (to.w - from.w) * t}
        .Normalized();
}

}  // namespace

void Chapter4Finish::Reflect(ClassBuilder<Chapter4Finish>& c) {
    c.Field("target", &Chapter4Finish::target);
    c.Field("cameraPosition", &Chapter4Finish::cameraPosition);
    // Invoke finds the method by this name, so the string here and the one in OnTriggerEnter must
    // stay the same.
    c.Operation("MovePlayer", &Chapter4Finish::MovePlayer);
}

void Chapter4Finish::Awake() {
    cam = GetWorld().MainCamera();
    cameraController = CameraController::Instance;
}

void Chapter4Finish::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player") return;
    if (Collider* col = Owner().GetComponent<Collider>()) {
        if (!col->IsEnabled()) return;
        // The disabled collider doubles as the mark that the sequence has begun: a further contact
        // returns at the check above.
        col->SetEnabled(false);
    }
    if (!playerController) playerController = PlayerController::Instance;
    if (!cameraController) cameraController = CameraController::Instance;
    // The controller must let go before Update starts moving the camera, or both would steer it.
    if (cameraController) cameraController->SetEnabled(false);
    moveCamera = true;
    if (playerController) {
        if (playerController->agent) playerController->agent->SetEnabled(false);
        if (playerController->rb) playerController->rb->isKinematic = true;
    }
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::Finished);
    // The sequence is watched, not played: the HUD steps aside.
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->UIVisibility(false);
    Invoke("MovePlayer", FrozenSeconds);
}

void Chapter4Finish::Update() {
    if (!moveCamera || !cam || !cameraPosition) return;
    const float dt = GetWorld().time.deltaTime;
    SceneObject& eye = cam->Owner();
    // Each frame covers a share of what is left, so the flight slows as it nears the goal: at a
    // deltaTime of 0.02 the share is 5 * 0.02, a tenth.
    eye.SetPosition(Lerp(eye.Position(), cameraPosition->Position(), 5 * dt));
    eye.SetRotation(NormalisedLerp(eye.Rotation(), cameraPosition->Rotation(), 5 * dt));
    cam->fieldOfView = Lerp(cam->fieldOfView, FinalFieldOfView, 3 * dt);
}

void Chapter4Finish::MovePlayer() {
    if (!playerController) return;
    // The agent has to be on again before it can take a destination.
    if (playerController->agent) playerController->agent->SetEnabled(true);
    if (playerController->rb) playerController->rb->isKinematic = false;
    if (target && playerController->agent) playerController->agent->SetDestination(target->Position());
}

}  // namespace stepstone

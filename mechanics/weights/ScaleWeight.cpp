/*
 * Runs the ride of one pan and mirrors it onto the partner. Contact with the character or a
 * carried stone calls TriggerPlayer, which locks the character to the pan and starts the
 * MoveWeights routine; Update keeps a rider on the pan until the WeightTrigger contact calls
 * MeetStop, which frees the character. Stepping off sends the pans back and, after a finished
 * ride, schedules Reset, without which istriggered would block the next ride.
 */
#include "mechanics/weights/ScaleWeight.h"

#include <cmath>

#include "audio/SoundRequest.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/common/ParticlePuff.h"
#include "mechanics/weights/StoneGrab.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/PlayerController.h"

namespace stepstone {

void ScaleWeight::Reflect(ClassBuilder<ScaleWeight>& c) {
    c.Field("checkWeightText", &ScaleWeight::checkWeightText);
    c.Field("otherWeight", &ScaleWeight::otherWeight).Required();
    // An unset partner passes this rule, because the Required mark above deals with it.
    c.Rule("otherWeight", [](const ScaleWeight& pan) {
        return !pan.otherWeight || pan.otherWeight->GetComponent<ScaleWeight>() ? ""
                                                                                : "the partner is not a pan";
    });
    c.Field("initialPosition", &ScaleWeight::initialPosition).Required();
    c.Field("finalPosition", &ScaleWeight::finalPosition).Required();
    // A ride ends at the final level; the stop lies above or below it on the pan's own column.
    c.Rule("finalPosition", [](const ScaleWeight& pan) {
        const Vec3 at = pan.Owner().Position();
        for (const SceneObject* stop : pan.GetWorld().FindAllWithTag("WeightTrigger"))
            if (stop->GetComponent<Collider>() && std::fabs(stop->Position().x - at.x) < 0.5f &&
                std::fabs(stop->Position().z - at.z) < 0.5f)
                return "";
        return "no stop tagged 'WeightTrigger' on the pan's way: its rider is never let off";
    });
    c.Field("movementDuration", &ScaleWeight::movementDuration);
    c.Field("shouldHaveStone", &ScaleWeight::shouldHaveStone);
    c.Field("hasStone", &ScaleWeight::hasStone);
    c.Field("targetLayer", &ScaleWeight::targetLayer);
    c.Field("dustParticle", &ScaleWeight::dustParticle);
    c.Operation("Reset", &ScaleWeight::Reset);
}

void ScaleWeight::Awake() {
    thisTransform = &Owner();
}

void ScaleWeight::Start() {
    playerController = PlaySceneManager<PlayerController>(*this, "PlayerController");
    if (playerController) playerTransform = &playerController->Owner();
    CheckLevelData(*this);
}

bool ScaleWeight::Ready() const {
    return !(shouldHaveStone && !hasStone);
}

// The buffer holds three colliders, which is enough because only the question whether there are
// any matters.
bool ScaleWeight::IsPlayer() {
    numColliderPlayer =
        GetWorld().physics.OverlapSphere(Owner().Position(), RideRadius, playerCheck, targetLayer);
    return numColliderPlayer > 0;
}

void ScaleWeight::Update() {
    if (!Ready()) return;
    const bool riding = IsPlayer();
    // Once reachedEnd is set the pinning stops; otherwise the character freed by MeetStop would be
    // pulled back every frame and could not walk off.
    if (riding && !reachedEnd) {
        isPlayerOnWeight = true;
        if (playerTransform) playerTransform->SetPosition(Owner().Position());
    } else if (!riding && isPlayerOnWeight) {
        // isPlayerOnWeight remembers the earlier frames, so this runs once, on the change from
        // riding to not riding.
        StepOff();
    }
}

void ScaleWeight::StepOff() {
    isPlayerOnWeight = false;
    if (reachedEnd) {
        CancelInvoke("Reset");
        Invoke("Reset", ResetDelay);
    }
    if (finalPosition && initialPosition)
        Move(finalPosition->Position().y, initialPosition->Position().y, true);
}

void ScaleWeight::Reset() {
    reachedEnd = false;
    istriggered = false;
}

void ScaleWeight::TriggerPlayer() {
    // One ride per cycle: further contacts while the pans move do not restart the routine.
    if (istriggered) return;
    istriggered = true;
    // The agent is switched off and the body made kinematic before the character is placed, so
    // navigation and physics do not compete with the pan for its position.
    SetPlayerFree(false);
    if (playerTransform) {
        playerTransform->SetPosition(Owner().Position());
        playerTransform->SetEulerAngles({0, 0, 0});
    }
    if (finalPosition && initialPosition)
        Move(initialPosition->Position().y, finalPosition->Position().y, false);
}

void ScaleWeight::SetPlayerFree(bool free) {
    if (!playerController) return;
    if (playerController->agent) playerController->agent->SetEnabled(free);
    if (playerController->rb) playerController->rb->isKinematic = !free;
}

void ScaleWeight::Move(float startY, float endY, bool isGoingUp) {
    // Two routines running at once would both write the heights of the same pans, so the old one
    // ends first.
    StopRoutine(weightCoroutine);
    weightCoroutine = StartRoutine(MoveWeights(startY, endY, isGoingUp));
}

// Both pans follow one clock, so they leave and arrive together; the last frame lands them exactly.
Routine ScaleWeight::MoveWeights(float startPos, float endPos, bool isGoingUp) {
    PlaySound("scale");
    const float duration = isGoingUp ? movementDuration / 2 : movementDuration;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += GetWorld().time.deltaTime;
        // The partner uses the same two heights in reverse. For a ride from y 0 to 4 lasting 1 s,
        // at 0.25 s this pan stands at 1 and the partner at 3.
        const float t = duration > 0 ? Clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        Vec3 self = Owner().Position();
        self.y = startPos + (endPos - startPos) * t;
        Owner().SetPosition(self);
        if (otherWeight) {
            Vec3 other = otherWeight->Position();
            other.y = endPos + (startPos - endPos) * t;
            otherWeight->SetPosition(other);
        }
        // There is no wait after the last step, so the walkable area is rebuilt in the very frame
        // the pans land.
        if (elapsed < duration) co_await NextFrame{};
    }
    // The pans stand somewhere else now: the walkable area follows them.
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void ScaleWeight::OnTriggerEnter(SceneObject& other) {
    // Only the stone in the character's hands is laid here, not one this pan merely brushes past.
    if (StoneGrab* stone = other.GetComponent<StoneGrab>(); stone && stone->isGrabbed && !stone->isReleased) {
        stone->ReleaseObject(&Owner());
        // Set here as well as in StoneGrab::ReleaseObject, which does it only if the stone's own
        // trigger callback has already recorded this pan.
        hasStone = true;
        TriggerPlayer();
        return;
    }
    if (other.tag == "Player") {
        if (!Ready()) {
            ShowHint(true);
            return;
        }
        TriggerPlayer();
        return;
    }
    if (other.tag == "WeightTrigger") MeetStop();
}

// The stop at the end of the travel: the character may walk off from here.
void ScaleWeight::MeetStop() {
    PlayPuff(*this, dustParticle);
    // Without a rider, as on the way back or when moved as the partner, meeting a stop only raises
    // dust.
    if (!isPlayerOnWeight) return;
    reachedEnd = true;
    // Rebuilt before the agent is switched on again, so that it starts on an area made for the
    // pans' present heights.
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
    SetPlayerFree(true);
}

void ScaleWeight::OnTriggerExit(SceneObject& other) {
    if (other.tag == "Player") ShowHint(false);
    if (other.tag == "StoneWeight") hasStone = false;
}

void ScaleWeight::ShowHint(bool show) {
    if (checkWeightText) checkWeightText->SetActive(show);
}

}  // namespace stepstone

/*
 * Lowers a block at Awake and raises it again once the character's trigger entry, or a direct
 * call, starts the button. Update eases the block upward while shouldMove is set and hands over to
 * Arrive when it is close. Arrive switches the blocker off and snaps the block into place before
 * any rebuild of the navigation mesh.
 */
#include "mechanics/blocks/GroundMoveFeature.h"

#include "audio/SoundRequest.h"
#include "flow/LevelManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"

namespace stepstone {

void GroundMoveFeature::Reflect(ClassBuilder<GroundMoveFeature>& c) {
    c.Field("groundToMove", &GroundMoveFeature::groundToMove).Required();
    c.Rule("groundToMove", [](const GroundMoveFeature& button) {
        return LevelChangesGround(button.GetWorld())
                   ? ""
                   : "a floor button needs a movable block in its level, or "
                     "the risen block never joins the walkable area";
    });
    c.Field("shouldUnparentNavMeshBlocker", &GroundMoveFeature::shouldUnparentNavMeshBlocker);
    c.Operation("TriggerMovement", &GroundMoveFeature::TriggerMovement);
    c.Operation("PlaySound", &GroundMoveFeature::PlaySound);
}

void GroundMoveFeature::Awake() {
    if (SceneObject* cube = Owner().FindChild("Button/Cube")) cubeAnim = cube->GetComponent<Animator>();
    if (cubeAnim) cubeAnim->SetEnabled(false);
    navMeshBlocker = Owner().FindChild("NavMeshBlocker");
    if (navMeshBlocker && shouldUnparentNavMeshBlocker) navMeshBlocker->SetParent(nullptr, true);
    if (!groundToMove) return;
    // Read before the block is lowered, because Update rises to this height: a block placed at y 3
    // waits at y -7.
    targetPos = groundToMove->Position();
    groundToMove->SetPosition(targetPos - Vec3{0, HiddenDepth, 0});
}

void GroundMoveFeature::Start() {
    CheckLevelData(*this);
}

void GroundMoveFeature::OnTriggerEnter(SceneObject& other) {
    if (other.tag == "Player") TriggerMovement();
}

void GroundMoveFeature::TriggerMovement() {
    if (shouldMove || triggered_) return;
    triggered_ = shouldMove = true;
    // Qualified because the member PlaySound, which takes no argument, hides the free function.
    stepstone::PlaySound("buttontrigger");
    if (cubeAnim) cubeAnim->SetEnabled(true);
    Invoke("PlaySound", SoundDelay);
}

void GroundMoveFeature::PlaySound() {
    stepstone::PlaySound("blockmove");
}

void GroundMoveFeature::Update() {
    if (!shouldMove || !groundToMove) return;
    const Vec3 at = groundToMove->Position();
    // Each frame closes a share of the remaining gap: at 0.02 s that is 4%, so 10 units become
    // 9.6, then 9.216. The rise keeps slowing, which is why a gap under 0.2 counts as arrival.
    groundToMove->SetPosition(Lerp(at, targetPos, RiseSpeed * GetWorld().time.deltaTime));
    if (Distance(groundToMove->Position(), targetPos) < ArrivalDistance) Arrive();
}

// Only levels whose walkable area changes rebuild their mesh; elsewhere the block is held on its place.
void GroundMoveFeature::Arrive() {
    if (navMeshBlocker) navMeshBlocker->SetActive(false);
    groundToMove->SetPosition(targetPos);
    const LevelManager* level = LevelManager::Instance.Get();
    if (!level || !(level->levelContainsMoveableBlock || level->levelContainsDetonator)) return;
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
    shouldMove = false;
}

}  // namespace stepstone

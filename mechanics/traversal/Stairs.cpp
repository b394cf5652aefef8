/*
 * Starts a stairs animation once, on the character's first entry. Awake finds the middle step and
 * the animator through the parent and settles the direction, which OnTriggerEnter later turns into
 * an animator trigger.
 */
#include "mechanics/traversal/Stairs.h"

#include "mechanics/common/LevelDataError.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace stepstone {

void Stairs::Reflect(ClassBuilder<Stairs>& c) {
    c.Rule("stairStep", [](const Stairs& stairs) {
        return stairs.stairStep ? "" : "stairs need a step 'StairStep5' beside their trigger";
    });
    c.Rule("stairsAnim", [](const Stairs& stairs) {
        return stairs.stairsAnim ? "" : "stairs need an Animator on their parent";
    });
    c.Rule("stairStep", [](const Stairs& stairs) {
        return LevelChangesGround(stairs.GetWorld())
                   ? ""
                   : "stairs need a movable block in their level, or the risen "
                     "steps never join the walkable area";
    });
}

void Stairs::Awake() {
    SceneObject* stairs = Owner().Parent();
    if (stairs) {
        stairStep = stairs->FindChild(MiddleStep);
        stairsAnim = stairs->GetComponent<Animator>();
    }
    // A trigger at height 2 with the step at 3 gives down, and so do equal heights. Without a
    // step, isDown stays false.
    if (stairStep) isDown = !(Owner().Position().y > stairStep->Position().y);
}

void Stairs::Start() {
    // The rules read the references Awake fills in, so the check must come after it.
    CheckLevelData(*this);
}

void Stairs::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isActivated) return;
    isActivated = true;
    if (stairsAnim) stairsAnim->SetTrigger(isDown ? "STAIRSDOWN" : "STAIRS");
}

}  // namespace stepstone

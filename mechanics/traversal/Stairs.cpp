#include "mechanics/traversal/Stairs.h"

#include "mechanics/common/LevelDataError.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace stepstone {

void Stairs::Reflect(ClassBuilder<Stairs>&) {}

void Stairs::Awake() {
    SceneObject* stairs = Owner().Parent();
    if (stairs) {
        stairStep = stairs->FindChild(MiddleStep);
        stairsAnim = stairs->GetComponent<Animator>();
    }
    if (!stairStep) LevelDataError(*this, "stairStep", "the stairs have no child 'StairStep5'");
    if (!stairsAnim) LevelDataError(*this, "stairsAnim", "the stairs have no Animator");
    if (stairStep) isDown = !(Owner().Position().y > stairStep->Position().y);
}

void Stairs::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isActivated) return;
    isActivated = true;
    if (stairsAnim) stairsAnim->SetTrigger(isDown ? "STAIRSDOWN" : "STAIRS");
}

}  // namespace stepstone

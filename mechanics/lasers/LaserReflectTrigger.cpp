#include "mechanics/lasers/LaserReflectTrigger.h"

#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "ui/GameplayUI.h"

namespace stepstone {

void LaserReflectTrigger::Reflect(ClassBuilder<LaserReflectTrigger>&) {}

void LaserReflectTrigger::Awake() {
    laserReflectParent = Owner().Parent();
    if (!laserReflectParent)
        LevelDataError(*this, "laserReflectParent", "the trigger is not a child of a mirror");
    else if (!laserReflectParent->GetComponent<Collider>())
        LevelDataError(*this, "laserReflectParent", "the mirror has no collider: beams pass through it");
}

void LaserReflectTrigger::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isTriggered || !laserReflectParent) return;
    isTriggered = true;
    // The reach stays where it is while the mirror turns; it leaves the mirror for the mirror's parent.
    if (Owner().Parent() == laserReflectParent.Get()) Owner().SetParent(laserReflectParent->Parent(), true);
    if (GameplayUI* hud = GameplayUI::Instance.Get())
        hud->AssignLaserReflectObject(laserReflectParent.Get(), true);
}

void LaserReflectTrigger::OnTriggerExit(SceneObject& other) {
    if (other.tag != "Player" || !isTriggered) return;
    isTriggered = false;
    if (GameplayUI* hud = GameplayUI::Instance.Get())
        hud->AssignLaserReflectObject(laserReflectParent.Get(), false);
}

}  // namespace stepstone

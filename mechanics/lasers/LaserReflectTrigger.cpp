/*
 * Tells the HUD which mirror to turn as the player enters and leaves a trigger. The mirror is the
 * trigger's parent at Awake and is remembered from there, because the first entry moves the
 * trigger out from under it. isTriggered pairs the calls: an exit is passed on only after an entry
 * was.
 */
#include "mechanics/lasers/LaserReflectTrigger.h"

#include "mechanics/common/LevelDataError.h"
#include "mechanics/lasers/LaserManager.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "ui/GameplayUI.h"

namespace stepstone {

void LaserReflectTrigger::Reflect(ClassBuilder<LaserReflectTrigger>& c) {
    c.Rule("laserReflectParent", [](const LaserReflectTrigger& reach) -> std::string {
        const SceneObject* mirror = reach.Owner().Parent();
        if (!mirror) return "the trigger is not a child of a mirror";
        return mirror->GetComponent<Collider>() ? "" : "its mirror '" + mirror->name + "' needs a collider";
    });
    c.Rule("laserReflectParent", [](const LaserReflectTrigger& reach) -> std::string {
        const SceneObject* mirror = reach.Owner().Parent();
        // Having no parent is already reported by the rule above, so it passes here.
        if (!mirror) return "";
        for (const LaserManager* laser : reach.GetWorld().FindObjectsOfType<LaserManager>())
            if (laser->mirrorLayer.Contains(mirror->layer)) return "";
        // Reached with no emitter in the level too, as the loop then has nothing to match.
        return "its mirror '" + mirror->name + "' is on no layer the level's emitters bounce off";
    });
}

void LaserReflectTrigger::Awake() {
    laserReflectParent = Owner().Parent();
}

void LaserReflectTrigger::Start() {
    // The rules read the current parent, so the check belongs before an entry can move the trigger
    // away from the mirror.
    CheckLevelData(*this);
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

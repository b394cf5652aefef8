/*
 * Throws the character to a landing point when it walks in. OnTriggerEnter sets isTriggered and
 * schedules TriggerEnable by name to clear it, so entries during the cooldown do nothing.
 */
#include "mechanics/traversal/Fan.h"

#include <string>

#include "audio/SoundRequest.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "player/PlayerController.h"

namespace stepstone {

void Fan::Reflect(ClassBuilder<Fan>& c) {
    // Searches for the child itself instead of reading landingPoint, so the result doesn't depend
    // on Awake having run.
    c.Rule("landingPoint", [](const Fan& fan) {
        return fan.Owner().FindChild("LandingPoint") ? "" : "a fan needs a child 'LandingPoint'";
    });
    c.Operation("TriggerEnable", &Fan::TriggerEnable);
}

void Fan::Awake() {
    landingPoint = Owner().FindChild("LandingPoint");
}

void Fan::Start() {
    CheckLevelData(*this);
}

void Fan::OnTriggerEnter(SceneObject& other) {
    // Without a landing point the fan stays idle: no sound, no cooldown, no jump.
    if (other.tag != "Player" || isTriggered || !landingPoint) return;
    isTriggered = true;
    Invoke("TriggerEnable", CoolDownSeconds);
    PlaySound("fan");
    PlaySound("jump" + std::to_string(GetWorld().random.Range(1, 3)));
    if (PlayerController* player = PlayerController::Instance.Get()) player->PlayerJump(landingPoint.Get());
}

void Fan::TriggerEnable() {
    isTriggered = false;
}

}  // namespace stepstone

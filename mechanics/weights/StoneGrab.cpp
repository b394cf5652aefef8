/*
 * Takes a stone from where it lies to a scale pan. Touching the character shows the grab button,
 * GrabObject puts the stone in the character's hands, and ScaleWeight::OnTriggerEnter calls
 * ReleaseObject when the carried stone meets the pan. Both flags are set and not cleared here, so
 * a stone is carried once.
 */
#include "mechanics/weights/StoneGrab.h"

#include "audio/SoundRequest.h"
#include "mechanics/common/ParticlePuff.h"
#include "mechanics/weights/ObjectChecker.h"
#include "mechanics/weights/ScaleWeight.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

bool CharacterHoldsSomething() {
    return PlayerController::Instance && PlayerController::Instance->isHoldingObject;
}

}  // namespace

void StoneGrab::Reflect(ClassBuilder<StoneGrab>& c) {
    c.Field("pickUpParticle", &StoneGrab::pickUpParticle);
    c.Operation("GrabObject", &StoneGrab::GrabObject);
}

void StoneGrab::OnTriggerEnter(SceneObject& other) {
    if (other.tag == "Player" && !isGrabbed && !CharacterHoldsSomething() && GameplayUI::Instance)
        GameplayUI::Instance->GrabStoneButton(&Owner(), true);
    // Kept so that ReleaseObject can mark this pan as loaded.
    if (ScaleWeight* pan = other.GetComponent<ScaleWeight>()) scaleWeight = pan;
}

void StoneGrab::OnTriggerExit(SceneObject& other) {
    if (isReleased) return;
    if (other.tag == "Player" && GameplayUI::Instance) GameplayUI::Instance->GrabStoneButton(&Owner(), false);
    if (other.GetComponent<ObjectChecker>()) scaleWeight = nullptr;
}

void StoneGrab::GrabObject() {
    if (isGrabbed || CharacterHoldsSomething()) return;
    isGrabbed = true;
    PlayPuff(*this, pickUpParticle);
    if (PlayerController::Instance) PlayerController::Instance->PlayerHoldObject(&Owner());
    if (GameplayUI::Instance && GameplayUI::Instance->grabStoneButton)
        GameplayUI::Instance->grabStoneButton->Owner().SetActive(false);
    PlaySound("pickuprock");
}

void StoneGrab::ReleaseObject(SceneObject* target) {
    if (isReleased || !target) return;
    // Set before the drop, so a trigger exit it causes leaves the HUD button alone.
    isReleased = true;
    PlaySound("rockup");
    PlayPuff(*this, pickUpParticle);
    if (PlayerController::Instance)
        PlayerController::Instance->PlayerDropObject(&Owner(), target->Position());
    // The turn and scale below are local, so the stone must already be the pan's child; set
    // earlier, they would be relative to its former parent.
    Owner().SetParent(target);
    if (scaleWeight) {
        scaleWeight->hasStone = true;
        scaleWeight = nullptr;
    }
    Owner().SetLocalEulerAngles({0, 0, 0});
    Owner().SetLocalScale(PlacedScale);
}

}  // namespace stepstone

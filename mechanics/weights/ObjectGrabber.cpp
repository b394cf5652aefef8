/*
 * Takes a coloured piece through one cycle of being grabbed and placed. Trigger contacts show or
 * hide the HUD buttons and remember the touched ObjectChecker, while GrabObject and ReleaseObject
 * change the state. isGrabbed and isReleased are set and not cleared here, so a piece is picked up
 * and placed once. Releasing sets hasItem on the checker, whose Update then raises its linked
 * object.
 */
#include "mechanics/weights/ObjectGrabber.h"

#include "audio/SoundRequest.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/common/ParticlePuff.h"
#include "mechanics/weights/ObjectChecker.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "player/TutorialManager.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

bool CharacterHoldsSomething() {
    return PlayerController::Instance && PlayerController::Instance->isHoldingObject;
}

void RunTutorialHook(const SceneObject& object) {
    if (TutorialManager* tutorial = object.GetComponent<TutorialManager>()) tutorial->InvokeEvenetNOW();
}

void Hide(const Ref<Button>& button) {
    if (button) button->Owner().SetActive(false);
}

}  // namespace

void ObjectGrabber::Reflect(ClassBuilder<ObjectGrabber>& c) {
    c.Field("objectType", &ObjectGrabber::objectType, {"GREEN", "BLUE"});
    c.Rule("objectType", [](const ObjectGrabber& piece) {
        for (const ObjectChecker* receptacle : piece.GetWorld().FindObjectsOfType<ObjectChecker>())
            if (static_cast<int>(receptacle->objectType) == static_cast<int>(piece.objectType)) return "";
        return "no receptacle of this colour in the level";
    });
    c.Field("pickUpParticle", &ObjectGrabber::pickUpParticle);
    c.Operation("GrabObject", &ObjectGrabber::GrabObject);
    c.Operation("ReleaseObject", &ObjectGrabber::ReleaseObject);
}

void ObjectGrabber::Awake() {
    thisAnim = Owner().GetComponent<Animator>();
    // The animator stays off until ReleaseObject enables it, so it does not drive the piece while
    // it waits or is carried.
    if (thisAnim) thisAnim->SetEnabled(false);
    if (const MeshRenderer* material = Owner().GetComponent<MeshRenderer>()) objectColor = material->color;
    if (pickUpParticle) pickUpParticle->startColor = objectColor;
}

// The two classes declare separate enums, so colours are compared by number: GREEN is 0 and BLUE
// is 1 in both, and the lists must stay in step.
bool ObjectGrabber::Matches(const ObjectChecker& checker) const {
    return static_cast<int>(checker.objectType) == static_cast<int>(objectType);
}

void ObjectGrabber::Start() {
    CheckLevelData(*this);
}

void ObjectGrabber::OnTriggerEnter(SceneObject& other) {
    GameplayUI* hud = GameplayUI::Instance.Get();
    if (other.tag == "Player" && !isGrabbed && !CharacterHoldsSomething() && hud)
        hud->GrabObjectButton(&Owner(), true);
    // Only the carried object is offered its receptacle: one lying beside a receptacle is not put in.
    if (ObjectChecker* checker = other.GetComponent<ObjectChecker>()) {
        // Remembered so that ReleaseObject knows which receptacle to fill; leaving a receptacle
        // clears it again.
        objectChecker = checker;
        if (isGrabbed && !checker->hasItem && Matches(*checker) && hud)
            hud->ReleaseObjectButton(&Owner(), true);
    }
}

void ObjectGrabber::OnTriggerExit(SceneObject& other) {
    if (isReleased) return;
    GameplayUI* hud = GameplayUI::Instance.Get();
    if (other.tag == "Player" && hud) hud->GrabObjectButton(&Owner(), false);
    if (other.GetComponent<ObjectChecker>()) {
        objectChecker = nullptr;
        if (hud) hud->ReleaseObjectButton(&Owner(), false);
    }
}

void ObjectGrabber::GrabObject() {
    // StoneGrab tests the same isHoldingObject flag, so one held thing bars both kinds.
    if (isGrabbed || CharacterHoldsSomething()) return;
    isGrabbed = true;
    RunTutorialHook(Owner());
    if (GameplayUI* hud = GameplayUI::Instance.Get()) {
        hud->ChangeImageColor(objectColor);
        hud->ChangeImageShape(objectType == ObjectType::GREEN);
    }
    PlayPuff(*this, pickUpParticle);
    if (PlayerController::Instance) PlayerController::Instance->PlayerHoldObject(&Owner());
    if (GameplayUI::Instance) Hide(GameplayUI::Instance->grabObjectButton);
    PlaySound("pickuprock");
}

void ObjectGrabber::ReleaseObject() {
    if (isReleased || !objectChecker) return;
    // Set before the calls below: a trigger exit during the drop then returns early and cannot
    // clear objectChecker while it is still being read.
    isReleased = true;
    RunTutorialHook(objectChecker->Owner());
    PlaySound("rockup");
    PlayPuff(*this, pickUpParticle);
    if (thisAnim) thisAnim->SetEnabled(true);
    objectChecker->hasItem = true;
    if (PlayerController::Instance)
        PlayerController::Instance->PlayerDropObject(&Owner(),
                                                     objectChecker->Owner().Position() + PlacedAbove);
    // This has to come last, since the tutorial hook, hasItem and the drop position are all
    // reached through it.
    objectChecker = nullptr;
    if (GameplayUI::Instance) Hide(GameplayUI::Instance->releaseObjectButton);
}

}  // namespace stepstone

/*
 * Moves a hook between its rest place and the chain's end, carrying the character while hooked.
 * The child ChainTriggers drive it: one calls TriggerChain, the other DisableHooked. Both set
 * isHooked, which Update reads each frame to choose between Carry and the return to startingPos.
 */
#include "mechanics/traversal/Chain.h"

#include "audio/SoundRequest.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/traversal/ChainTrigger.h"
#include "platform/core/World.h"
#include "player/PlayerController.h"

namespace stepstone {

void Chain::Reflect(ClassBuilder<Chain>& c) {
    c.Field("playerTarget", &Chain::playerTarget).Required();
    c.Field("endTarget", &Chain::endTarget).Required();
    c.Field("chainTarget", &Chain::chainTarget).Required();
    c.Rule("children", [](const Chain& chain) {
        return chain.HasTrigger(true) ? "" : "a chain needs a child ChainTrigger with isStart";
    });
    c.Rule("children", [](const Chain& chain) {
        return chain.HasTrigger(false) ? "" : "a chain needs a child ChainTrigger without isStart, its end";
    });
}

// Update measures against both positions recorded here, so they must be read while the chain and
// its hook stand in their final places.
void Chain::Awake() {
    thisTransform = &Owner();
    currentParentPos = Owner().Position();
    if (!chainTarget) return;
    startingPos = chainTarget->Position();
    // Hidden while the build-up has the chain away from its place.
    chainTarget->SetActive(false);
}

void Chain::Start() {
    CheckLevelData(*this);
}

// Looks at the chain's children because ChainTrigger in turn looks for its Chain on its own
// parent.
bool Chain::HasTrigger(bool grab) const {
    for (const SceneObject* child : Owner().Children())
        if (const ChainTrigger* trigger = child->GetComponent<ChainTrigger>())
            if (trigger->isStart == grab) return true;
    return false;
}

void Chain::Update() {
    if (!chainTarget) return;
    const float dt = GetWorld().time.deltaTime;
    // The hook reappears once the chain is within 0.1 of its recorded place.
    if (Distance(thisTransform->Position(), currentParentPos) < InPlaceDistance && !chainTarget->ActiveSelf())
        chainTarget->SetActive(true);
    // Both moves cover a share of the distance left, so they slow down as they near the goal: in a
    // 0.02 s frame the return covers 4% and Carry 2%. Clamping the share to 1 keeps a long frame
    // from overshooting.
    if (isHooked)
        Carry(dt);
    else
        chainTarget->SetPosition(Lerp(chainTarget->Position(), startingPos, Clamp01(ReturnRate * dt)));
}

void Chain::Carry(float dt) {
    if (endTarget)
        chainTarget->SetPosition(Lerp(chainTarget->Position(), endTarget->Position(), Clamp01(dt)));
    if (!playerObject || !playerTarget) return;
    SceneObject& body = *playerObject;
    // Placed after the hook has moved, so the character doesn't trail it by a frame.
    body.SetPosition(playerTarget->Position());
    if (endTarget) {
        body.LookAt(endTarget->Position());
        // LookAt may also pitch the body towards a higher or lower end; keeping only the yaw holds
        // it upright.
        body.SetEulerAngles({0, body.EulerAngles().y, 0});
    }
}

// A chain without its hook point or its end cannot carry anyone, so it does not take the character.
void Chain::TriggerChain(SceneObject* other) {
    if (!other || !playerTarget || !endTarget || !chainTarget) return;
    PlaySound("chain");
    if (PlayerController* player = PlayerController::Instance.Get()) player->PlayerGrabChain();
    isHooked = true;
    playerObject = other;
    other->SetParent(playerTarget.Get(), true);
}

void Chain::DisableHooked() {
    isHooked = false;
    if (PlayerController* player = PlayerController::Instance.Get()) player->PlayerUnGrabChain();
}

}  // namespace stepstone

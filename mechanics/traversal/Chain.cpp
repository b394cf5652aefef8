#include "mechanics/traversal/Chain.h"

#include "audio/SoundRequest.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/traversal/ChainTrigger.h"
#include "platform/core/World.h"
#include "player/PlayerController.h"

namespace stepstone {

void Chain::Reflect(ClassBuilder<Chain>& c) {
    c.Field("playerTarget", &Chain::playerTarget);
    c.Field("endTarget", &Chain::endTarget);
    c.Field("chainTarget", &Chain::chainTarget);
}

void Chain::Awake() {
    thisTransform = &Owner();
    currentParentPos = Owner().Position();
    if (!chainTarget) LevelDataError(*this, "chainTarget", "not set: the chain has no hook");
    if (!endTarget) LevelDataError(*this, "endTarget", "not set: the chain has no end to travel to");
    if (!playerTarget)
        LevelDataError(*this, "playerTarget", "not set: the chain has nowhere to hold the character");
    if (!chainTarget) return;
    startingPos = chainTarget->Position();
    // Hidden while the build-up has the chain away from its place.
    chainTarget->SetActive(false);
}

void Chain::Start() {
    bool grab = false, release = false;
    for (const SceneObject* child : Owner().Children())
        if (const ChainTrigger* trigger = child->GetComponent<ChainTrigger>())
            (trigger->isStart ? grab : release) = true;
    if (!grab) LevelDataError(*this, "children", "no child grab trigger (isStart): nobody takes hold");
    if (!release) LevelDataError(*this, "children", "no child release trigger: the character never lets go");
}

void Chain::Update() {
    if (!chainTarget) return;
    const float dt = GetWorld().time.deltaTime;
    if (Distance(thisTransform->Position(), currentParentPos) < InPlaceDistance && !chainTarget->ActiveSelf())
        chainTarget->SetActive(true);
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
    body.SetPosition(playerTarget->Position());
    if (endTarget) {
        body.LookAt(endTarget->Position());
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

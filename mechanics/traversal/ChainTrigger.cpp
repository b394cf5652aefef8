/*
 * Passes the character's entry on to the Chain on the parent object. isStart decides the role: a
 * grab trigger calls TriggerChain, a release trigger calls DisableHooked, but only while the chain
 * is hooked.
 */
#include "mechanics/traversal/ChainTrigger.h"

#include "mechanics/common/LevelDataError.h"
#include "mechanics/traversal/Chain.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

void ChainTrigger::Reflect(ClassBuilder<ChainTrigger>& c) {
    c.Field("isStart", &ChainTrigger::isStart);
    c.Rule("parentChain", [](const ChainTrigger& trigger) {
        const SceneObject* parent = trigger.Owner().Parent();
        return parent && parent->GetComponent<Chain>() ? "" : "the trigger is not a child of a Chain";
    });
}

void ChainTrigger::Awake() {
    if (Owner().Parent()) parentChain = Owner().Parent()->GetComponent<Chain>();
    col = Owner().GetComponent<Collider>();
    CheckLevelData(*this);
}

// A release reached before the character hangs stays armed.
void ChainTrigger::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || !parentChain) return;
    if (isStart)
        parentChain->TriggerChain(&other);
    else if (parentChain->isHooked)
        parentChain->DisableHooked();
    else
        return;
    // Reached only after a call into the chain, since an unhooked release returns above. With its
    // collider off, the trigger isn't entered again.
    if (col) col->SetEnabled(false);
}

}  // namespace stepstone

/*
 * Links a lever to its spike fields through the HUD. Entering or leaving the volume only shows or
 * hides the button for this object; TriggerSpike does the switching. Each field flips its own
 * state, so fields that start out different stay opposite.
 */
#include "mechanics/traps/SpikesTrigger.h"

#include "mechanics/common/LevelDataError.h"
#include "mechanics/traps/Spikes.h"
#include "ui/GameplayUI.h"

namespace stepstone {

void SpikesTrigger::Reflect(ClassBuilder<SpikesTrigger>& c) {
    c.Field("spikes", &SpikesTrigger::spikes);
    // One set entry is enough: a list of one null and one field passes, an empty or all-null list
    // is reported.
    c.Rule("spikes", [](const SpikesTrigger& lever) {
        for (const Ref<Spikes>& field : lever.spikes)
            if (field) return "";
        return "no spike field, the lever only tilts";
    });
    c.Field("switchObject", &SpikesTrigger::switchObject).Required();
    c.Operation("TriggerSpike", &SpikesTrigger::TriggerSpike);
}

void SpikesTrigger::Start() {
    CheckLevelData(*this);
}

void SpikesTrigger::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player") return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->SpikeButton(&Owner(), true);
}

void SpikesTrigger::OnTriggerExit(SceneObject& other) {
    if (other.tag != "Player") return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->SpikeButton(&Owner(), false);
}

void SpikesTrigger::TriggerSpike() {
    for (const Ref<Spikes>& field : spikes)
        if (field) field->Trigger();
    hasSwitched = !hasSwitched;
    // hasSwitched starts false, so the first use tilts the handle to 10 degrees and the second to
    // -10.
    if (switchObject) switchObject->SetLocalEulerAngles({hasSwitched ? HandleAngle : -HandleAngle, 0, 0});
}

}  // namespace stepstone

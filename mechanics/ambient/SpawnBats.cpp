#include "mechanics/ambient/SpawnBats.h"

#include "audio/SoundRequest.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"

namespace stepstone {

void SpawnBats::Reflect(ClassBuilder<SpawnBats>& c) {
    c.Field("batsParticle", &SpawnBats::batsParticle);
    c.Field("mustTrigger", &SpawnBats::mustTrigger);
    c.Field("thisCol", &SpawnBats::thisCol);
}

// A failed draw leaves the trigger armed; a flight switches it off for good.
void SpawnBats::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player") return;
    if (!mustTrigger && GetWorld().random.Range(0, Chances) != 1) return;
    if (batsParticle) batsParticle->Play();
    PlaySound("bats");
    if (thisCol) thisCol->SetEnabled(false);
}

}  // namespace stepstone

#include "mechanics/exits/Key.h"

#include "audio/SoundRequest.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "services/PlayAchievements.h"

namespace stepstone {

void Key::Reflect(ClassBuilder<Key>& c) {
    c.Field("keyParticle", &Key::keyParticle);
}

void Key::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player") return;
    // The collider goes off at once, so the key counts once even if another contact is still queued.
    Collider* col = Owner().GetComponent<Collider>();
    if (!col || !col->IsEnabled()) return;
    col->SetEnabled(false);

    World& world = GetWorld();
    if (keyParticle) world.Instantiate(*keyParticle.resource, other.Position(), Quat::Identity());
    PlaySound("key");
    if (LevelManager::Instance) LevelManager::Instance->CheckKeys();

    const int keysBefore = world.prefs.GetInt(CollectedPreference);
    world.prefs.SetInt(CollectedPreference, IncrementSaturated(keysBefore));
    ReportAchievement(keysBefore);

    Owner().SetActive(false);
}

// The count before this key decides: the 5th, 25th, 50th and 100th key ever collected earn one each.
void Key::ReportAchievement(int keysBefore) const {
    PlayAchievements* achievements = PlayAchievements::Instance.Get();
    if (!achievements) return;
    switch (keysBefore) {
        case 4:
            achievements->Collect5Keys();
            break;
        case 24:
            achievements->Collect25Keys();
            break;
        case 49:
            achievements->Collect50Keys();
            break;
        case 99:
            achievements->Collect100Keys();
            break;
        default:
            break;
    }
}

}  // namespace stepstone

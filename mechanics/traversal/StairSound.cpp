/*
 * Gives stair animations two operations to call by name: one plays a randomly chosen step sound
 * with a haptic, the other rebuilds the walkable area.
 */
#include "mechanics/traversal/StairSound.h"

#include <string>

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"

namespace stepstone {

void StairSound::Reflect(ClassBuilder<StairSound>& c) {
    c.Operation("PlaySound", &StairSound::PlaySound);
    c.Operation("StairUpdateNavMesh", &StairSound::StairUpdateNavMesh);
}

void StairSound::PlaySound() {
    // The namespace is needed because the member PlaySound hides the free function of the same
    // name.
    stepstone::PlaySound("stair" + std::to_string(GetWorld().random.Range(1, 6)));
    RequestHaptic(*this, HapticKind::MediumImpact);
}

// Only levels whose walkable area changes rebuild it at run time.
void StairSound::StairUpdateNavMesh() {
    const LevelManager* levels = LevelManager::Instance.Get();
    // Either flag is enough for a rebuild; with no LevelManager nothing is rebuilt.
    if (!levels || !(levels->levelContainsMoveableBlock || levels->levelContainsDetonator)) return;
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

}  // namespace stepstone

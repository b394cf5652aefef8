#include "mechanics/traversal/Bridge.h"

#include "flow/GameManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

void Bridge::Reflect(ClassBuilder<Bridge>& c) {
    c.Field("childCollider", &Bridge::childCollider);
    c.Rule("childCollider", [](const Bridge& bridge) {
        for (const Ref<Collider>& plank : bridge.childCollider)
            if (!plank) return "an entry is not set";
        return "";
    });
}

void Bridge::Start() {
    CheckLevelData(*this);
}

// The walkable area was built from the solid colliders as play began, without the bridge; it is built
// again once the bridge is solid, so the character can cross it.
void Bridge::Update() {
    if (isChecked) return;
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->gameState != GameState::Playing) return;
    for (const Ref<Collider>& collider : childCollider)
        if (collider) collider->isTrigger = false;
    isChecked = true;
    if (NavMeshSurface* surface = Owner().GetComponentInParent<NavMeshSurface>()) surface->BuildNavMesh();
}

}  // namespace stepstone

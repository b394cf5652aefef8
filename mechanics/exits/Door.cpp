#include "mechanics/exits/Door.h"

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"

namespace stepstone {
namespace {

bool At(const SceneObject& o, Vec3 point) {
    return SamePlace(o.Position(), point);
}

}  // namespace

void Door::Reflect(ClassBuilder<Door>& c) {
    c.Field("isUnlocked", &Door::isUnlocked);
    c.Field("doorParticle", &Door::doorParticle);
}

void Door::Awake() {
    thisTransform = &Owner();
    currentPos = Owner().Position();
    currentRot = Owner().LocalEulerAngles();
    currentScale = Owner().localScale;
    moveOutPos = currentPos + Vec3{0, 5, 0};
    moveOutRot = {0, 360, 0};
    moveOutScale = currentScale + Vec3{5, 5, 5};
    angles_ = moveOutRot;
    Owner().SetPosition(moveOutPos);
    Owner().SetLocalEulerAngles(angles_);
    if (LevelManager* level = LevelManager::Instance.Get())
        level->allKeysCollected.Subscribe(*this, [this] {
            isUnlocked = true;
            // A door on its way out takes no taps meant for what lies behind it.
            if (Collider* collider = Owner().GetComponent<Collider>()) collider->SetEnabled(false);
        });
}

void Door::Update() {
    const float dt = GetWorld().time.deltaTime;
    SceneObject& door = *thisTransform;
    if (!isUnlocked) {
        if (!At(door, currentPos)) Approach(currentPos, currentRot, 2 * dt);
        return;
    }
    if (At(door, moveOutPos)) return;
    Approach(moveOutPos, moveOutRot, dt);
    if (Distance(door.Position(), moveOutPos) < GrowDistance)
        door.SetLocalScale(Lerp(door.localScale, moveOutScale, 5 * dt));
    if (door.localScale.x >= VanishScale) Vanish();
}

void Door::Approach(Vec3 position, Vec3 angles, float f) {
    SceneObject& door = *thisTransform;
    door.SetPosition(Lerp(door.Position(), position, f));
    angles_ = Lerp(angles_, angles, f);
    door.SetLocalEulerAngles(angles_);
}

void Door::Vanish() {
    World& world = GetWorld();
    if (doorParticle) world.Instantiate(*doorParticle.resource, thisTransform->Position(), Quat::Identity());
    PlaySound("door");
    RequestHaptic(*this, HapticKind::SoftImpact);
    world.Destroy(&Owner());
    // While it stood, the door kept its place out of the walkable area; now the way is open. The
    // rebuild no longer sees the door, which is already marked for destruction.
    if (NavMeshSurface* surface = Owner().GetComponentInParent<NavMeshSurface>()) surface->BuildNavMesh();
}

}  // namespace stepstone

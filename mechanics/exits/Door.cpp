#include "mechanics/exits/Door.h"

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "ui/GameplayUI.h"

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
        level->allKeysCollected.Subscribe(*this, [this] { isUnlocked = true; });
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
    if (door.localScale.x >= VanishScale || ReachesTheKeyCounter()) Vanish();
}

// The door's box seen through the main camera against the bottom of the HUD's key counter, which sits
// at the top of the screen where the door flies.
bool Door::ReachesTheKeyCounter() const {
    const Camera* camera = GetWorld().MainCamera();
    const BoxCollider* box = Owner().GetComponent<BoxCollider>();
    const GameplayUI* hud = GameplayUI::Instance.Get();
    if (!camera || !box || !hud || !hud->keyText || !hud->keyText->Owner().Parent()) return false;
    const float counterBottom = ScreenRectOf(*hud->keyText->Owner().Parent()).y;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 half{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        const Vec3 local = box->center + Scale(half, box->size);
        if (camera->WorldToScreenPoint(Owner().TransformPoint(local)).y >= counterBottom) return true;
    }
    return false;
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

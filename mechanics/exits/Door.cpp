#include "mechanics/exits/Door.h"

#include <algorithm>
#include <functional>
#include <optional>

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
    if (door.localScale.x >= VanishScale || ReachesTheHud()) Vanish();
}

// The door's box as the main camera shows it; none when part of it is behind the camera.
std::optional<ScreenRect> Door::Picture() const {
    const Camera* camera = GetWorld().MainCamera();
    const BoxCollider* box = Owner().GetComponent<BoxCollider>();
    if (!camera || !box) return std::nullopt;
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 half{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        const Vec3 s =
            camera->WorldToScreenPoint(Owner().TransformPoint(box->center + Scale(half, box->size)));
        if (s.z <= 0) return std::nullopt;
        left = std::min(left, s.x), right = std::max(right, s.x);
        bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
    return ScreenRect{left, bottom, right - left, top - bottom};
}

// The HUD's top band is every shown button and panel of the gameplay panel lying wholly in the upper
// half of the screen: the key counter, pause, settings and the camera buttons.
bool Door::ReachesTheHud() const {
    const GameplayUI* hud = GameplayUI::Instance.Get();
    const std::optional<ScreenRect> picture = Picture();
    if (!hud || !hud->gameplayPanel || !picture) return false;
    const float middle = static_cast<float>(GetWorld().screen.height) / 2;
    const std::function<bool(const SceneObject&)> meets = [&](const SceneObject& o) {
        if (!o.ActiveInHierarchy()) return false;
        if (o.GetComponent<Button>() || o.GetComponent<Panel>()) {
            const ScreenRect r = ScreenRectOf(o);
            if (r.y >= middle && r.x < picture->x + picture->width && picture->x < r.x + r.width &&
                r.y < picture->y + picture->height && picture->y < r.y + r.height)
                return true;
        }
        for (const SceneObject* child : o.Children())
            if (meets(*child)) return true;
        return false;
    };
    return meets(*hud->gameplayPanel);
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

/*
 * Turns a health value into the filled share of a bar, and moves that bar, while it is active, to
 * the screen spot of its owner after the frame's updates.
 */
#include "player/PlayerHealth.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace stepstone {

void PlayerHealth::Reflect(ClassBuilder<PlayerHealth>& c) {
    c.Field("healthImage", &PlayerHealth::healthImage);
    c.Field("canvas", &PlayerHealth::canvas);
}

void PlayerHealth::Awake() {
    Claim(Instance, InstanceRule::AlwaysClaim);
    if (canvas) canvas->SetActive(false);
}

// 30 of 120 fills a quarter; a value above the maximum still shows a full bar.
void PlayerHealth::UpdateHealth(float currentValue, float maxValue) {
    // A zero maximum would make the share meaningless; the bar then shows empty rather than garbage.
    if (healthImage) healthImage->fillAmount = maxValue != 0 ? Clamp01(currentValue / maxValue) : 0;
}

void PlayerHealth::LateUpdate() {
    if (canvas) PinBar(*canvas, Owner().Position());
}

void PlayerHealth::PinBar(SceneObject& bar, Vec3 worldPoint) {
    if (!bar.ActiveInHierarchy()) return;
    UIRect* rect = bar.GetComponent<UIRect>();
    const Camera* cam = bar.GetWorld().MainCamera();
    if (!rect || !cam) return;
    const Vec3 screen = cam->WorldToScreenPoint(worldPoint);
    if (screen.z <= 0) return;  // behind the camera
    const float scale = UIScale(bar.GetWorld().screen);
    // With both anchors at zero, position counts from that corner; dividing by the scale turns
    // pixels into UI units, so 960 at scale 2 becomes 480.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->position = {screen.x / scale, screen.y / scale};
}

}  // namespace stepstone

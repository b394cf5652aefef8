/*
 * Each Update turns the owner by an angle scaled to the frame time and leaves its position alone.
 */
#include "mechanics/ambient/RotateAroundSelf.h"

#include "platform/core/World.h"

namespace stepstone {

void RotateAroundSelf::Reflect(ClassBuilder<RotateAroundSelf>& c) {
    c.Field("rotateSpeed", &RotateAroundSelf::rotateSpeed);
}

void RotateAroundSelf::Awake() {
    thisTransform = &Owner();
}

void RotateAroundSelf::Update() {
    if (!thisTransform) return;
    const Quat turn = Quat::AngleAxis(rotateSpeed * GetWorld().time.deltaTime, Vec3::Up());
    // Multiplying on the left turns about the fixed vertical, even when the object is tilted.
    thisTransform->SetRotation(turn * thisTransform->Rotation());
}

}  // namespace stepstone

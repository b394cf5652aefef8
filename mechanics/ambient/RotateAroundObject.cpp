/*
 * Each Update carries the owner around the pivot and turns its rotation by the same angle.
 */
#include "mechanics/ambient/RotateAroundObject.h"

#include "platform/core/World.h"

namespace stepstone {

void RotateAroundObject::Reflect(ClassBuilder<RotateAroundObject>& c) {
    c.Field("rotateSpeed", &RotateAroundObject::rotateSpeed);
    c.Field("transformToRotate", &RotateAroundObject::transformToRotate);
}

void RotateAroundObject::Awake() {
    thisTransform = &Owner();
}

void RotateAroundObject::Update() {
    if (!thisTransform || !transformToRotate) return;
    const Quat turn = Quat::AngleAxis(rotateSpeed * GetWorld().time.deltaTime, Vec3::Up());
    const Vec3 pivot = transformToRotate->Position();
    SceneObject& self = *thisTransform;
    // Only the offset from the pivot is turned, so radius and height stay; at speed 10 a 0.5 s
    // frame turns 5 degrees.
    self.SetPosition(pivot + turn * (self.Position() - pivot));
    self.SetRotation(turn * self.Rotation());
}

}  // namespace stepstone

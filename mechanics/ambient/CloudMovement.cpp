#include "mechanics/ambient/CloudMovement.h"

#include "platform/core/World.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

void CloudMovement::Reflect(ClassBuilder<CloudMovement>& c) {
    c.Field("movementSpeed", &CloudMovement::movementSpeed);
    c.Field("movementCollider", &CloudMovement::movementCollider);
}

void CloudMovement::Awake() {
    thisTransform = &Owner();
}

void CloudMovement::Start() {
    target = RandomPoint();
}

void CloudMovement::Update() {
    if (!thisTransform) return;
    const float step = GetWorld().time.deltaTime;
    if (hasShrinked)
        Regrow(step);
    else
        Drift(step);
}

// A point of the box's world bounds; without a box the cloud stays where it is.
Vec3 CloudMovement::RandomPoint() const {
    if (!movementCollider) return thisTransform ? thisTransform->localPosition : Vec3::Zero();
    const Bounds b = movementCollider->WorldBounds();
    Random& random = GetWorld().random;
    return {random.Range(b.min.x, b.max.x), random.Range(b.min.y, b.max.y), random.Range(b.min.z, b.max.z)};
}

void CloudMovement::Regrow(float step) {
    thisTransform->SetLocalScale(thisTransform->localScale + Vec3::One() * step);
    if (thisTransform->localScale.x >= RegrownScale) hasShrinked = false;
}

// The position is local while the target is a world point: the cloud group sits at the origin unturned.
void CloudMovement::Drift(float step) {
    SceneObject& cloud = *thisTransform;
    cloud.SetLocalPosition(MoveTowards(cloud.localPosition, target, movementSpeed * step));
    if (!SamePlace(cloud.localPosition, target)) return;
    cloud.SetLocalScale(cloud.localScale - Vec3::One() * step);
    if (cloud.localScale.x > VanishedScale) return;
    hasShrinked = true;
    cloud.SetPosition(RandomPoint());
    target = RandomPoint();
}

}  // namespace stepstone

/*
 * Answers world-space ray queries against collision shapes and keeps a collider known to the
 * world's physics while it is enabled. Box and sphere rays are solved here with plain geometry,
 * while capsule and mesh rays are passed on to the physics object. The box and sphere versions
 * first bring the ray direction to unit length, so the distance they report is in world units, and
 * they leave hitDistance untouched when they return false.
 */
#include "platform/Colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/Reflection.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace stepstone {

void Collider::Reflect(ClassBuilder<Collider>& c) { c.Field("isTrigger", &Collider::isTrigger); }

// Paired with OnDisable, so physics is told to drop a collider as soon as it is switched off.
void Collider::OnEnable() { GetWorld().physics.AddCollider(*this); }
void Collider::OnDisable() { GetWorld().physics.RemoveCollider(*this); }

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.Inherit<Collider>();
    c.Field("center", &BoxCollider::center);
    c.Field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.Inherit<Collider>();
    c.Field("center", &SphereCollider::center);
    c.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.Inherit<Collider>();
    c.Field("center", &CapsuleCollider::center);
    c.Field("radius", &CapsuleCollider::radius);
    c.Field("height", &CapsuleCollider::height);
    c.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Reflect(ClassBuilder<MeshCollider>& c) {
    c.Inherit<Collider>();
    c.Field("vertices", &MeshCollider::vertices);
    c.Field("triangles", &MeshCollider::triangles);
    c.Field("convex", &MeshCollider::convex);
}

bool CapsuleCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    return GetWorld().physics.RaycastCollider(*this, worldRay, maxDistance, hitDistance);
}

bool MeshCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    return GetWorld().physics.RaycastCollider(*this, worldRay, maxDistance, hitDistance);
}

namespace {

// Direction components smaller than this count as parallel to the box faces, which keeps the
// division below away from zero.
constexpr float kParallel = 1e-8f;

// Entry distance of a ray into an axis-aligned box, 0 when it starts inside.
bool RaycastAabb(Vec3 origin, Vec3 direction, Vec3 lo, Vec3 hi, float maxDistance, float& hitDistance) {
    // Starting at 0 makes a ray from inside report 0, and rejects a box behind the origin because
    // its exit is negative.
    float enter = 0;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < kParallel) {
            // A parallel ray can't enter this pair of faces later, so it must already lie between
            // them.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        // A negative direction meets the high face first. From x = 5 heading -1 into -1..1, the
        // values 6 and 4 become 4 and 6.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    hitDistance = enter;
    return true;
}

}  // namespace

bool BoxCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    const Vec3 direction = worldRay.direction.Normalized();
    if (direction == Vec3::Zero() || maxDistance < 0) return false;
    // A squashed object has no inverse placement and nothing to hit.
    const Vec3 scale = Owner().LossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    // Local space maps the world ray affinely, so a local ray parameter is still a world distance
    // along the unit direction.
    const Mat4 toLocal = Owner().WorldToLocal();
    const Vec3 origin = toLocal.MultiplyPoint3x4(worldRay.origin);
    // Not normalized again: under a scale of 2 the direction becomes 0.5 long, so a face 2 local
    // units away gives 2 / 0.5 = 4 world units.
    const Vec3 localDirection = toLocal.MultiplyVector(direction);
    // A negative size would put the low corner above the high one, hence the absolute values.
    const Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    return RaycastAabb(origin, localDirection, center - half, center + half, maxDistance, hitDistance);
}

bool SphereCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    const Vec3 direction = worldRay.direction.Normalized();
    if (direction == Vec3::Zero() || maxDistance < 0) return false;
    const Vec3 scale = Owner().LossyScale();
    const float worldRadius =
        std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vec3 toCenter = Owner().TransformPoint(center) - worldRay.origin;
    const float radiusSq = worldRadius * worldRadius;
    const float distanceSq = toCenter.SqrMagnitude();
    if (distanceSq <= radiusSq) {
        hitDistance = 0;
        return true;
    }
    // Distance along the ray to the point nearest the center. The origin is outside here, so a
    // negative value means the sphere lies behind.
    const float along = Dot(toCenter, direction);
    if (along < 0) return false;
    // Pythagoras gives the squared miss distance. A center 5 straight ahead with radius 1 gives 25
    // - 25 = 0 and a hit at 5 - 1 = 4.
    const float missSq = distanceSq - along * along;
    if (missSq > radiusSq) return false;
    const float t = along - std::sqrt(radiusSq - missSq);
    if (t > maxDistance) return false;
    hitDistance = t;
    return true;
}

}  // namespace stepstone

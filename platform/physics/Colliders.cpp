/*
 * Registers collision shapes with the world's physics while they are enabled, and works out their
 * ray hits and world bounds. Box and sphere solve the ray here, the box in local space and the
 * sphere in world space, while capsule and mesh pass it to the physics world. Bounds are computed
 * afresh from the object's placement at each call, so nothing is cached when it moves. The ray
 * tests solved here write hitDistance only on a hit.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace stepstone {

// The derived shapes take this registration in through Inherit, so isTrigger is declared once for
// them all.
void Collider::Reflect(ClassBuilder<Collider>& c) {
    c.Field("isTrigger", &Collider::isTrigger);
}

void Collider::OnEnable() {
    GetWorld().physics.AddCollider(*this);
}
void Collider::OnDisable() {
    GetWorld().physics.RemoveCollider(*this);
}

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

// The arguments go on unchanged: unlike the box and the sphere, nothing here normalises the
// direction or checks the distance.
bool CapsuleCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    return GetWorld().physics.RaycastCollider(*this, worldRay, maxDistance, hitDistance);
}

bool MeshCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    return GetWorld().physics.RaycastCollider(*this, worldRay, maxDistance, hitDistance);
}

namespace {

// Direction components smaller than this count as zero, which keeps the divisions below from
// blowing up.
constexpr float kParallel = 1e-8f;

// Entry distance of a ray into an axis-aligned box, 0 when it starts inside.
bool RaycastAabb(Vec3 origin, Vec3 direction, Vec3 lo, Vec3 hi, float maxDistance, float& hitDistance) {
    // Narrows the stretch of ray lying between all three pairs of faces. From x = -5 along +x, a
    // box from -1 to 1 gives 4 to 6, so the hit is at 4; with maxDistance 3 the exit falls before
    // the entry and the ray misses. Starting at 0 rules out boxes behind the origin.
    float enter = 0;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < kParallel) {
            // A ray parallel to these faces never crosses them: it misses when it starts outside
            // them, and otherwise this axis sets no limit.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        // Travelling in the negative direction meets the high face first: from 5 along -x the two
        // come out as 6 and 4.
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
    // Must not be normalised again. At scale 2 a unit direction becomes 0.5 long, and an origin 10
    // units away is 5 away locally; a box of size 1 is then hit at (5 - 0.5) / 0.5 = 9, the true
    // world distance.
    const Vec3 localDirection = toLocal.MultiplyVector(direction);
    // A negative size would swap the low and high corners and make the parallel test reject rays
    // that hit.
    const Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    return RaycastAabb(origin, localDirection, center - half, center + half, maxDistance, hitDistance);
}

// Raycast and WorldBounds both use this, so they agree on the size. Radius 0.5 at scale (1, -3, 2)
// gives 1.5; the sign of a mirrored axis is dropped.
float SphereCollider::WorldRadius() const {
    const Vec3 s = Owner().LossyScale();
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

bool SphereCollider::Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const {
    const Vec3 direction = worldRay.direction.Normalized();
    if (direction == Vec3::Zero() || maxDistance < 0) return false;
    const float worldRadius = WorldRadius();
    const Vec3 toCenter = Owner().TransformPoint(center) - worldRay.origin;
    const float radiusSq = worldRadius * worldRadius;
    const float distanceSq = toCenter.SqrMagnitude();
    // Has to come before the test for a centre behind the ray, which would otherwise reject a
    // start inside the far half of the sphere.
    if (distanceSq <= radiusSq) {
        hitDistance = 0;
        return true;
    }
    const float along = Dot(toCenter, direction);
    if (along < 0) return false;
    const float missSq = distanceSq - along * along;
    if (missSq > radiusSq) return false;
    // Steps back from the point nearest the centre by half the chord. With the centre 10 along and
    // 3 aside and a radius of 5, the half chord is 4 and the hit is at 6.
    const float t = along - std::sqrt(radiusSq - missSq);
    if (t > maxDistance) return false;
    hitDistance = t;
    return true;
}

namespace {

void Grow(Bounds& b, Vec3 p) {
    for (int axis = 0; axis < 3; ++axis) {
        b.min[axis] = std::min(b.min[axis], p[axis]);
        b.max[axis] = std::max(b.max[axis], p[axis]);
    }
}

Bounds Around(Vec3 center, Vec3 half) {
    return {center - half, center + half};
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

Bounds BoxCollider::WorldBounds() const {
    const Mat4 toWorld = Owner().LocalToWorld();
    const Vec3 half = size * 0.5f;
    // Starts from a point of the shape rather than an empty box, so the world origin is not drawn
    // into the bounds.
    Bounds b = Around(toWorld.MultiplyPoint3x4(center), Vec3::Zero());
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the signs: 5 gives (+, -, +). Both signs are visited on
        // each axis, so a negative size does no harm.
        const Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
        Grow(b, toWorld.MultiplyPoint3x4(center + Scale(half, sign)));
    }
    return b;
}

Bounds SphereCollider::WorldBounds() const {
    const float r = WorldRadius();
    return Around(Owner().TransformPoint(center), {r, r, r});
}

Bounds CapsuleCollider::WorldBounds() const {
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 s = Owner().LossyScale();
    const float r = std::fabs(radius) * MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Half the distance between the cap centres. Radius 0.5 and height 2 give 0.5 at scale 1; with
    // the scale across the axis at 3, r is 1.5 and the result is held at 0, which leaves a sphere.
    const float halfSegment = std::max(0.0f, std::fabs(height * s[axis]) * 0.5f - r);
    Vec3 localAxis;
    localAxis[axis] = 1;
    const Vec3 along = Owner().TransformDirection(localAxis) * halfSegment;
    const Vec3 middle = Owner().TransformPoint(center);
    Bounds b = Around(middle - along, {r, r, r});
    const Bounds other = Around(middle + along, {r, r, r});
    // Taking in both corners of the second cap's box yields the box around both caps, and so
    // around the capsule.
    Grow(b, other.min);
    Grow(b, other.max);
    return b;
}

Bounds MeshCollider::WorldBounds() const {
    const Mat4 toWorld = Owner().LocalToWorld();
    // Without vertices the bounds shrink to the object's position; front() below needs at least
    // one.
    if (vertices.empty()) return Around(Owner().Position(), Vec3::Zero());
    Bounds b = Around(toWorld.MultiplyPoint3x4(vertices.front()), Vec3::Zero());
    for (Vec3 v : vertices) Grow(b, toWorld.MultiplyPoint3x4(v));
    return b;
}

}  // namespace stepstone

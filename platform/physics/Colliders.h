#pragma once
// Collision shapes. The physics world (Physics.h) simulates them while they are enabled on active
// objects; boxes and spheres also answer ray queries on their own, in closed form.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace stepstone {

template <class T>
class ClassBuilder;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min;
    Vec3 max;
};

class Collider : public Component {
    STEPSTONE_COMPONENT(Collider)

  public:
    static void Reflect(ClassBuilder<Collider>& c);

    // Reports overlaps instead of blocking, and is skipped by pointer picking.
    bool isTrigger = false;

    // The ray is in world space; the distance is along it in world units, whatever the length of its
    // direction. A ray starting inside the shape hits at distance 0.
    virtual bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const = 0;
    // The smallest world-axis box around the shape at its object's current placement.
    virtual Bounds WorldBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
};

// A box around `center` in the object's local space, turned and scaled (also non-uniformly) with it.
class BoxCollider : public Collider {
    STEPSTONE_COMPONENT(BoxCollider)

  public:
    static void Reflect(ClassBuilder<BoxCollider>& c);

    Vec3 center;
    Vec3 size = Vec3::One();

    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
    Bounds WorldBounds() const override;
};

// A sphere stays a sphere under non-uniform scale: its radius grows with the largest scale axis.
class SphereCollider : public Collider {
    STEPSTONE_COMPONENT(SphereCollider)

  public:
    static void Reflect(ClassBuilder<SphereCollider>& c);

    Vec3 center;
    float radius = 0.5f;

    // The radius in the world: it grows with the largest scale of its object.
    float WorldRadius() const;
    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
    Bounds WorldBounds() const override;
};

// A capsule along its local axis `direction` (0 = x, 1 = y, 2 = z); `height` includes both caps. Its
// radius grows with the larger scale across the axis, its height with the scale along it.
class CapsuleCollider : public Collider {
    STEPSTONE_COMPONENT(CapsuleCollider)

  public:
    static void Reflect(ClassBuilder<CapsuleCollider>& c);

    Vec3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
    Bounds WorldBounds() const override;
};

// Triangles in the object's local space, three vertex indices each, front faces wound clockwise as seen
// from the front. A body that moves (a dynamic Rigidbody) uses the convex hull of the vertices; `convex`
// asks for the hull everywhere.
class MeshCollider : public Collider {
    STEPSTONE_COMPONENT(MeshCollider)

  public:
    static void Reflect(ClassBuilder<MeshCollider>& c);

    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;

    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
    Bounds WorldBounds() const override;
};

}  // namespace stepstone

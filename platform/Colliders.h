#pragma once
// Collision shapes. The physics backend simulates them; until it is present they already answer
// ray queries, which the world uses for pointer picking.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace stepstone {

template <class T>
class ClassBuilder;

class Collider : public Component {
    STEPSTONE_COMPONENT(Collider)

public:
    static void Reflect(ClassBuilder<Collider>& c);

    // Reports overlaps instead of blocking, and is skipped by pointer picking.
    bool isTrigger = false;

    // The ray is in world space; the distance is along it in world units, whatever the length of its
    // direction. A ray starting inside the shape hits at distance 0.
    virtual bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const = 0;
};

// A box around `center` in the object's local space, turned and scaled (also non-uniformly) with it.
class BoxCollider : public Collider {
    STEPSTONE_COMPONENT(BoxCollider)

public:
    static void Reflect(ClassBuilder<BoxCollider>& c);

    Vec3 center;
    Vec3 size = Vec3::One();

    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
};

// A sphere stays a sphere under non-uniform scale: its radius grows with the largest scale axis.
class SphereCollider : public Collider {
    STEPSTONE_COMPONENT(SphereCollider)

public:
    static void Reflect(ClassBuilder<SphereCollider>& c);

    Vec3 center;
    float radius = 0.5f;

    bool Raycast(const Ray& worldRay, float maxDistance, float& hitDistance) const override;
};

// The object of the nearest collider the ray hits within maxDistance, or nullptr. Only enabled
// colliders on active objects whose layer is in `layerMask` take part; triggers only when asked.
SceneObject* RaycastColliders(World& world, const Ray& ray, float maxDistance, uint32_t layerMask,
                              bool includeTriggers, float* hitDistance = nullptr);

}  // namespace stepstone

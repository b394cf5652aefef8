#pragma once
// The physics world: rigid bodies, colliders, trigger volumes and contact callbacks, scene queries.
//
// The simulation advances in fixed steps of `fixedDeltaTime` scaled seconds, decoupled from the frame
// rate: each frame adds its scaled frame time and runs as many whole steps as fit (none at time scale 0,
// several at time scale 10). After every step moved bodies are written back to their objects and the
// contacts that began or ended are reported (OnTriggerEnter/Exit, OnCollisionEnter/Exit) to the
// components of both objects. A contact that ends because a collider goes away (disabled, deactivated,
// destroyed) reports its exit at once to whichever side is still active.
//
// Trigger contacts are reported when at least one side carries a Rigidbody (dynamic or kinematic), solid
// ones when at least one side is a dynamic body. A pair counts as a trigger contact while either collider
// is a trigger; a collider that stops being a trigger ends its trigger contacts (one exit) and may begin
// solid ones.
//
// Queries see every collider at its object's current placement: they bring the bodies whose objects moved
// up to date first. A collider's other settings (shape, trigger) and a body's role reach the simulation at
// the next step.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class Rigidbody;
class SceneObject;
class World;

// A set of layers. Scene data writes it as a list of layer names from project.json (["Ground", "Water"])
// or as the bit mask itself (a whole number).
struct LayerMask {
    uint32_t bits = 0;

    static LayerMask Everything() { return {~0u}; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
};

template <>
struct FieldTraits<LayerMask> {
    static const char* TypeName() { return "layer mask"; }
    static bool Read(const Json& j, LayerMask& value, ReadContext& ctx);
};

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class Physics {
  public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    Vec3 gravity{0, -9.81f, 0};
    float fixedDeltaTime = 0.02f;
    // Steps beyond this in one frame are dropped, so a long stall does not snowball.
    int maxStepsPerFrame = 40;

    // The nearest collider along the ray within maxDistance (world units along the normalised direction),
    // among enabled colliders on active objects whose layer is in the mask. A ray that starts inside a
    // shape does not hit that shape.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kNoLimit,
                 LayerMask mask = LayerMask::Everything(), bool includeTriggers = false);
    // Colliders touching the sphere, written into `results` (at most its size, each once, in a stable
    // order); returns how many were written. Allocates nothing.
    int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results,
                      LayerMask mask = LayerMask::Everything(), bool includeTriggers = true);

    // --- used by the world and the colliders ------------------------------------------------------
    // Adds the frame's scaled time and runs the steps that are due.
    void Simulate(float scaledDeltaTime);
    // A scene begins: with no body left, the step clock and the solver's and broadphase's state start
    // afresh, so the same scene and input give the same steps each time it is loaded.
    void Restart();
    void AddCollider(Collider& collider);
    // Ends the collider's contacts (reporting the exits) and forgets it.
    void RemoveCollider(Collider& collider);
    // The object (or an ancestor) moved: its bodies are placed again before the next step or query.
    void PlacementChanged(SceneObject& object);
    // A Rigidbody was enabled or disabled: the bodies' roles are worked out again at the next step.
    void RigidbodiesChanged();
    // One collider's own shape against a ray, for colliders that have no closed-form test.
    bool RaycastCollider(const Collider& collider, const Ray& ray, float maxDistance, float& hitDistance);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace stepstone

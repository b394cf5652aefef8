#pragma once
// Components and behaviours, and the order in which the world calls them.
//
// Per object, on creation (when the object is first active in the hierarchy): Awake, then OnEnable.
// Per frame, for every active and enabled component, in creation order:
//   Start (once, before the first Update)  ->  physics contacts (OnTriggerEnter/Exit, OnCollision*)
//   -> pointer events (OnPointerDown/Drag/Up)  ->  Update  ->  timed calls  ->  routines
//   -> animators  ->  LateUpdate  ->  destruction  ->  a requested scene load.
// An object marked for destruction gets no further calls except OnDisable and OnDestroy.

#include <cxxabi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace stepstone {

class SceneObject;
class World;
struct ClassInfo;

// Every component class names itself once; the name is the "type" used in scene data.
#define STEPSTONE_COMPONENT(Class)                  \
  public:                                           \
    static constexpr const char* TypeName = #Class; \
    const char* GetTypeName() const override {      \
        return TypeName;                            \
    }                                               \
                                                    \
  private:

// A solid contact reported by the physics backend.
struct Collision {
    SceneObject* other = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 impulse;  // total impulse of the contact this step
    Vec3 relativeVelocity;
};

class Component : public Object {
  public:
    virtual const char* GetTypeName() const = 0;

    SceneObject& Owner() const { return *owner_; }
    World& GetWorld() const { return *world_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // --- lifecycle ---------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(SceneObject& /*other*/) {}
    virtual void OnTriggerExit(SceneObject& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Pointer pressed over this object's collider, held (every frame), released (sent to the pressed object).
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}

  private:
    friend class World;
    friend class SceneObject;
    friend class SceneBuilder;
    SceneObject* owner_ = nullptr;
    World* world_ = nullptr;  // the owner's, kept here for the many calls each frame
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable yet
    bool destroyPending_ = false;
    bool finalized_ = false;  // destruction callbacks have run; freed at the end of the frame
};

// dynamic_cast for components, quicker on the single-inheritance chains components are made of: a
// frame asks GetComponent<T> of many objects that have no T, and dynamic_cast compares type records by
// their names on every step up the chain, where within one executable their addresses tell the same.
// Chains of another shape are left to dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        const std::type_info* type = &typeid(*c);
        while (type != &typeid(T)) {
            if (&typeid(*type) == &typeid(abi::__class_type_info)) return nullptr;  // the root, passed T
            if (&typeid(*type) != &typeid(abi::__si_class_type_info)) return dynamic_cast<T*>(c);
            type = static_cast<const abi::__si_class_type_info*>(type)->__base_type;
        }
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

// How a manager claims its class-wide `Instance` slot on creation.
enum class InstanceRule {
    ClaimOrYieldSurvive,  // first one claims, later ones destroy their object; all survive scene loads
    ClaimOrYield,         // as above, living and dying with the scene
    AlwaysClaim,          // the newest object takes the slot
};

class Behaviour : public Component {
  public:
    // --- stepwise routines ---------------------------------------------------------------
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // --- timed calls by registered operation name -------------------------------------------
    // Scaled time. Scheduling the same name again adds a second call; cancel first to re-schedule.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // Applies one of the three claiming rules; true when this object now owns the slot.
    template <class T>
    bool Claim(Ref<T>& slot, InstanceRule rule);

  private:
    void YieldSlot(InstanceRule rule);
    void MarkSurvive();
};

template <class T>
bool Behaviour::Claim(Ref<T>& slot, InstanceRule rule) {
    if (rule == InstanceRule::ClaimOrYieldSurvive) MarkSurvive();
    if (rule != InstanceRule::AlwaysClaim && slot && slot.Get() != this) {
        YieldSlot(rule);
        return false;
    }
    slot = static_cast<T*>(this);
    return true;
}

}  // namespace stepstone

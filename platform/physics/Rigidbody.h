#pragma once
// A simulated body. It moves the object it sits on, using the first enabled collider of that object as
// its shape (a body without a collider is not simulated). Further colliders on the object follow it.
//
// A kinematic body is moved by its object's placement and pushes dynamic bodies; a dynamic one is moved
// by the simulation, and a placement set by game code teleports it (keeping its velocity).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace stepstone {

template <class T>
class ClassBuilder;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freezes axes of motion in world space; combine with |. Scene data writes the number.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126;
};

class Rigidbody : public Component {
    STEPSTONE_COMPONENT(Rigidbody)

  public:
    static void Reflect(ClassBuilder<Rigidbody>& c);

    float mass = 1;
    float drag = 0;  // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;

    // Freezing all rotation is the same as the three rotation constraints.
    bool FreezeRotation() const {
        return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);

    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v) { velocity_ = v; }
    Vec3 AngularVelocity() const { return angularVelocity_; }  // degrees per second
    void SetAngularVelocity(Vec3 degreesPerSecond) { angularVelocity_ = degreesPerSecond; }

    // Force and Acceleration act during the next step; Impulse and VelocityChange change the velocity at
    // once. A kinematic body ignores them.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct Physics::Impl;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 pendingForce_;
};

}  // namespace stepstone

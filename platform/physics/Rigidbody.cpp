/*
 * Passes a body's changes on to the simulation: enabling or disabling it has the physics world
 * work out roles again, while forces either collect in a field or change the velocity that the
 * next step reads.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace stepstone {

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.Field("mass", &Rigidbody::mass);
    c.Field("drag", &Rigidbody::drag);
    c.Field("angularDrag", &Rigidbody::angularDrag);
    c.Field("useGravity", &Rigidbody::useGravity);
    c.Field("isKinematic", &Rigidbody::isKinematic);
    c.Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() {
    GetWorld().physics.RigidbodiesChanged();
}
void Rigidbody::OnDisable() {
    GetWorld().physics.RigidbodiesChanged();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    if (freeze)
        constraints |= RigidbodyConstraints::FreezeRotation;
    else
        constraints &= ~RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    // A mass of zero or less counts as 1, so the division below stays defined. With mass 2, an
    // Impulse of 10 adds 5 to the velocity, and an Acceleration of 3 queues a force of 6.
    const float safeMass = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * safeMass;
            break;
        case ForceMode::Impulse:
            velocity_ += force / safeMass;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
}

}  // namespace stepstone

#pragma once
// A cannon's one ball: shot backwards along its own forward axis, it hits whatever it meets, hides, and
// is back in the barrel 2 s later for the next shot.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class MeshRenderer;
class ParticleEffect;
class Rigidbody;

class CannonBullet final : public Behaviour {
    STEPSTONE_COMPONENT(CannonBullet)
  public:
    static void Reflect(ClassBuilder<CannonBullet>& c);

    static constexpr const char* LossCause = "a cannon ball";
    static constexpr float ResetSeconds = 2;

    Ref<Rigidbody> thisRB;
    float shootForce = 10;
    Ref<ParticleEffect> collisionParticle;
    Vec3 startPos;  // local to the cannon
    Ref<MeshRenderer> thisMesh;
    Ref<Collider> thisCollider;

    void Shoot();
    void ResetObject();

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace stepstone

#pragma once
// One crossbow arrow: flies along the bow's forward direction, sticks in whatever it hits and is gone a
// second later.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class ParticleEffect;
class Rigidbody;

class CrossbowArrow final : public Behaviour {
    STEPSTONE_COMPONENT(CrossbowArrow)
  public:
    static void Reflect(ClassBuilder<CrossbowArrow>& c);

    static constexpr const char* LossCause = "an arrow";
    static constexpr float StuckSeconds = 1;

    Ref<Rigidbody> thisRB;
    float shootForce = 10;
    Ref<ParticleEffect> collisionParticle;
    Ref<SceneObject> thisTransform;
    Ref<Collider> thisCol;

    // The arrow flies straight; `target` is not used.
    void Shoot(SceneObject* target);

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace stepstone

#pragma once
// A swinging hammer. Its swing animation marks the deadly part (EnableHit to DisableHit) and the landing
// (HammerDrop); outside that window it passes through harmlessly.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class ParticleEffect;

class Hammer final : public Behaviour {
    STEPSTONE_COMPONENT(Hammer)
  public:
    static void Reflect(ClassBuilder<Hammer>& c);

    static constexpr const char* LossCause = "a hammer";
    static constexpr float KnockBackFactor = -10;

    Ref<Collider> thisCollider;
    bool canHit = false;
    Ref<ParticleEffect> hitParticleEffect;

    void HammerDrop();
    void EnableHit();
    void DisableHit();
    void GameOver();

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace stepstone

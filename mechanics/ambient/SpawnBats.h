#pragma once
// A swarm of bats that may fly up as the character passes: always, or on one pass in five.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class ParticleEffect;

class SpawnBats final : public Behaviour {
    STEPSTONE_COMPONENT(SpawnBats)
  public:
    static void Reflect(ClassBuilder<SpawnBats>& c);

    static constexpr int Chances = 5;  // a draw of 0..4 that must come up 1

    Ref<ParticleEffect> batsParticle;
    bool mustTrigger = false;
    Ref<Collider> thisCol;

    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone

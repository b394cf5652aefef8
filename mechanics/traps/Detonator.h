#pragma once
// A detonator: near it the HUD offers its button. Fired, a spark runs along the wire to the charge, the
// charge blows, the level's reactions run and the walkable area is rebuilt. It fires once.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class LineRenderer;
class ParticleEffect;

class Detonator final : public Behaviour {
    STEPSTONE_COMPONENT(Detonator)
  public:
    static void Reflect(ClassBuilder<Detonator>& c);

    static constexpr float SparkSpeed = 5;  // units per second along the wire
    static constexpr float SparkDelay = 0.1f;
    static constexpr float FuseSeconds = 0.3f;
    static constexpr float ExplodeEventSeconds = 0.7f;
    static constexpr float AfterExplodeSeconds = 2;

    Ref<Animator> thisAnim;  // trigger "Trigger"
    Ref<SceneObject> electricityParticle;
    Ref<LineRenderer> lr;
    std::vector<Vec3> poss;
    Ref<ParticleEffect> explodeParticle;
    Ref<SceneObject> dynamite;
    ActionList OnExplodeEvent;
    ActionList OnAfterExplodeEvent;
    bool isTriggered = false;

    void Detonate();
    void DisableExplosion();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;

  private:
    bool isFizzing = false;  // the fuse's looping sound is on

    Routine Fire();
};

}  // namespace stepstone

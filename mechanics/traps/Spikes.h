#pragma once
// A spike field, perhaps under a cover box: uncovered, it strikes the character who steps in, once.

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class ParticleEffect;

class Spikes final : public Behaviour {
    STEPSTONE_COMPONENT(Spikes)
  public:
    static void Reflect(ClassBuilder<Spikes>& c);

    static constexpr const char* LossCause = "spikes";
    static constexpr float CoverLandSeconds = 3.2f;

    bool isHidden = false;
    Ref<ParticleEffect> spikeParticle;
    Ref<ParticleEffect> coverBoxParticle;
    Ref<Animator> thisAnim;  // bool "HideSpike", trigger "SpikeTrigger"
    Ref<Animator> coverBox;  // bool "Hidden"
    bool hasTriggered = false;

    void Trigger();
    void WaitForCoverBox();
    void GameOver();

    void Awake() override;
    void OnTriggerEnter(SceneObject& other) override;

  private:
    void ShowCover();
};

}  // namespace stepstone

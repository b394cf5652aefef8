#pragma once
// A stone the character carries to a scale: picked up from the HUD's grab-stone button, and laid on
// the first pan it is carried onto, where it stays.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class ParticleEffect;
class ScaleWeight;

class StoneGrab final : public Behaviour {
    STEPSTONE_COMPONENT(StoneGrab)
  public:
    static void Reflect(ClassBuilder<StoneGrab>& c);

    static constexpr Vec3 PlacedScale{2, 5, 2};  // local to the pan it lies on

    bool isGrabbed = false;
    bool isReleased = false;
    Ref<ScaleWeight> scaleWeight;
    Ref<ParticleEffect> pickUpParticle;

    void GrabObject();
    void ReleaseObject(SceneObject* target);

    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;
};

}  // namespace stepstone

#pragma once
// A beam receiver: a beam resting on it as long as a bomb's fuse opens it for good, and the block it
// holds rises out of the water, the walkable area following. Its glow fills with the beam meanwhile.

#include "mechanics/lasers/LaserTarget.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class MeshRenderer;

class BeamReceiver final : public Behaviour, public LaserTarget {
    STEPSTONE_COMPONENT(BeamReceiver)
  public:
    static void Reflect(ClassBuilder<BeamReceiver>& c);

    static constexpr const char* Tag = "Receiver";

    Ref<SceneObject> groundToMove;
    Ref<MeshRenderer> glow;  // brightens with the beam's fill, full once open
    bool isOpen = false;
    float fill = 0;

    SceneObject* HealthCanvas() const override { return nullptr; }
    void Explode() override;
    void UpdateHealth(float currentValue, float maxValue) override;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Shine();

    Vec3 targetPos_;
    bool rising_ = false;
    Color dark_;
};

}  // namespace stepstone

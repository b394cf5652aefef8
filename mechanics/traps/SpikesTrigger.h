#pragma once
// A lever beside spike fields: near it the HUD offers the spike button, which toggles every field it
// controls and tilts the handle.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class Spikes;

class SpikesTrigger final : public Behaviour {
    STEPSTONE_COMPONENT(SpikesTrigger)
  public:
    static void Reflect(ClassBuilder<SpikesTrigger>& c);

    static constexpr float HandleAngle = 10;

    std::vector<Ref<Spikes>> spikes;  // empty entries are skipped
    Ref<SceneObject> switchObject;
    bool hasSwitched = false;

    void TriggerSpike();

    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;
};

}  // namespace stepstone

#pragma once
// An empty holder on the camera that other parts find through its Instance slot.

#include "platform/core/Reflection.h"

namespace stepstone {

class CameraFeatures final : public Behaviour {
    STEPSTONE_COMPONENT(CameraFeatures)
  public:
    static inline Ref<CameraFeatures> Instance;
    static void Reflect(ClassBuilder<CameraFeatures>&) {}

    void Awake() override { Claim(Instance, InstanceRule::ClaimOrYield); }
};

}  // namespace stepstone

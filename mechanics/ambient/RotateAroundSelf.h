#pragma once
// Spins an object about the vertical through its own position (windmill blades, a carried trophy).

#include "platform/core/Reflection.h"

namespace stepstone {

class RotateAroundSelf final : public Behaviour {
    STEPSTONE_COMPONENT(RotateAroundSelf)
  public:
    static void Reflect(ClassBuilder<RotateAroundSelf>& c);

    float rotateSpeed = 10;  // degrees per second
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Update() override;
};

}  // namespace stepstone

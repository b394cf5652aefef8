#pragma once
// The reach of a turnable mirror: while the character stands in it, the HUD's slider turns the mirror.

#include "platform/core/Reflection.h"

namespace stepstone {

class LaserReflectTrigger final : public Behaviour {
    STEPSTONE_COMPONENT(LaserReflectTrigger)
  public:
    static void Reflect(ClassBuilder<LaserReflectTrigger>& c);

    Ref<SceneObject> laserReflectParent;  // the mirror
    bool isTriggered = false;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;
};

}  // namespace stepstone

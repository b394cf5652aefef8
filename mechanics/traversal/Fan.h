#pragma once
// A fan: walking into it throws the character onto its landing point, at most once a second.

#include "platform/core/Reflection.h"

namespace stepstone {

class Fan final : public Behaviour {
    STEPSTONE_COMPONENT(Fan)
  public:
    static void Reflect(ClassBuilder<Fan>& c);

    static constexpr float CoolDownSeconds = 1;

    Ref<SceneObject> landingPoint;  // the child "LandingPoint"
    bool isTriggered = false;

    void TriggerEnable();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone

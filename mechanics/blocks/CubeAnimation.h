#pragma once
// A floor button that only animates: the first time the character steps on it, it plays its press.

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;

class CubeAnimation final : public Behaviour {
    STEPSTONE_COMPONENT(CubeAnimation)
  public:
    static void Reflect(ClassBuilder<CubeAnimation>& c);

    Ref<Animator> thisAnim;
    bool isTriggered = false;

    void Awake() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone

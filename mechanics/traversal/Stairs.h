#pragma once
// The trigger of a flight of stairs: the character's first step in sets the stairs' animator unfolding,
// downwards when the trigger is not above the step "StairStep5", upwards otherwise.

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;

class Stairs final : public Behaviour {
    STEPSTONE_COMPONENT(Stairs)
  public:
    static void Reflect(ClassBuilder<Stairs>& c);

    static constexpr const char* MiddleStep = "StairStep5";

    bool isActivated = false;
    Ref<Animator> stairsAnim;
    bool isDown = false;
    Ref<SceneObject> stairStep;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone

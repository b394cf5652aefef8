#pragma once
// A wheel turned by a slider, in steps of 5 degrees from 0 to 180.

#include "platform/core/Reflection.h"

namespace stepstone {

class Slider;

class UIWheel final : public Behaviour {
    STEPSTONE_COMPONENT(UIWheel)
  public:
    static void Reflect(ClassBuilder<UIWheel>& c);

    static constexpr float MaxAngle = 180;
    static constexpr float Step = 5;

    Ref<Slider> slider;
    Ref<SceneObject> objToRotate;

    void Start() override;

  private:
    void ValueChanged(float value);
};

}  // namespace stepstone

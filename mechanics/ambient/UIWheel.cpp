#include "mechanics/ambient/UIWheel.h"

#include "platform/ui/UI.h"

namespace stepstone {

void UIWheel::Reflect(ClassBuilder<UIWheel>& c) {
    c.Field("slider", &UIWheel::slider);
    c.Field("objToRotate", &UIWheel::objToRotate);
}

void UIWheel::Start() {
    if (!slider) return;
    slider->minValue = 0;
    slider->maxValue = MaxAngle;
    slider->wholeNumbers = true;
    slider->SetValue(0);
    // The slider may outlive the wheel: the listener checks that the wheel is still there.
    slider->onValueChanged.AddListener([wheel = Ref<UIWheel>(this)](float value) {
        if (wheel) wheel->ValueChanged(value);
    });
}

// Writing the snapped value back is heard once more, and then it no longer changes.
void UIWheel::ValueChanged(float value) {
    const float snapped = RoundHalfEven(value / Step) * Step;
    if (slider) slider->SetValue(snapped);
    if (objToRotate) objToRotate->SetLocalEulerAngles({0, snapped, -90});
}

}  // namespace stepstone

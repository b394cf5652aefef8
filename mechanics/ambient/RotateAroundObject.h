#pragma once
// Circles a pivot object about the vertical, turning to keep facing the same way relative to it.

#include "platform/core/Reflection.h"

namespace stepstone {

class RotateAroundObject final : public Behaviour {
    STEPSTONE_COMPONENT(RotateAroundObject)
  public:
    static void Reflect(ClassBuilder<RotateAroundObject>& c);

    float rotateSpeed = 10;              // degrees per second
    Ref<SceneObject> transformToRotate;  // the pivot
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Update() override;
};

}  // namespace stepstone

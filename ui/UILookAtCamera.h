#pragma once
// Keeps its object turned the way the main camera faces, so world-space labels stay readable.

#include "platform/core/Reflection.h"

namespace stepstone {

class Camera;

class UILookAtCamera final : public Behaviour {
    STEPSTONE_COMPONENT(UILookAtCamera)
  public:
    static void Reflect(ClassBuilder<UILookAtCamera>&) {}

    Ref<SceneObject> thisTransform;
    Ref<Camera> cam;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace stepstone

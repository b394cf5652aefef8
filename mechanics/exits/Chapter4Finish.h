#pragma once
// The closing sequence of the last level: once the character steps in, the orbit camera lets go and
// flies to a fixed viewpoint, the character stands still for 8 s and then walks off to `target`.

#include "platform/core/Reflection.h"

namespace stepstone {

class Camera;
class CameraController;
class PlayerController;

class Chapter4Finish final : public Behaviour {
    STEPSTONE_COMPONENT(Chapter4Finish)
  public:
    static void Reflect(ClassBuilder<Chapter4Finish>& c);

    static constexpr float FinalFieldOfView = 80;
    static constexpr float FrozenSeconds = 8;

    Ref<Camera> cam;
    Ref<CameraController> cameraController;
    Ref<PlayerController> playerController;
    Ref<SceneObject> target;
    bool moveCamera = false;
    Ref<SceneObject> cameraPosition;

    void MovePlayer();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone

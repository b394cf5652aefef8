#pragma once
// While a level builds up, the play camera circles it; sped up, it eases back to where it began.
// The build-up switches it off when play starts.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class CameraController;
class GameManager;

class CameraIntro final : public Behaviour {
    STEPSTONE_COMPONENT(CameraIntro)
  public:
    static inline Ref<CameraIntro> Instance;
    static void Reflect(ClassBuilder<CameraIntro>& c);

    static constexpr float OrbitSpeed = 30;     // degrees per second about the vertical
    static constexpr float ReturnReach = 0.1f;  // close enough to the recorded pose to stop

    Vec3 currentPos;
    Vec3 currentRot;  // Euler angles in degrees
    Ref<CameraController> cameraController;
    Ref<GameManager> gameManager;
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    void Orbit(Vec3 pivot, float degrees);
    void EaseBack(float fraction);
    bool recorded_ = false;
};

}  // namespace stepstone

#pragma once
// The outros' camera: its own animation flies it through the scene and calls these steps on the way.

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class OutroUI;

// The outro character stands once the camera reaches it.
class PlayerOutro final : public Behaviour {
    STEPSTONE_COMPONENT(PlayerOutro)
  public:
    static void Reflect(ClassBuilder<PlayerOutro>& c);

    Ref<Animator> thisAnim;

    void EnableAnimation();
};

class CameraOutro final : public Behaviour {
    STEPSTONE_COMPONENT(CameraOutro)
  public:
    static void Reflect(ClassBuilder<CameraOutro>& c);

    Ref<PlayerOutro> playerOutro;
    Ref<OutroUI> outroUI;  // may be absent
    Ref<Animator> tempVolume;
    Ref<SceneObject> rotateAroundObject;  // carries the RotateAroundObject the last shot turns on

    void TempVolume();
    void DisableVolume();
    void EnablePlayer();
    void EnableUI();
    void ChangeScene();
    void EnableRotateAround();
};

}  // namespace stepstone

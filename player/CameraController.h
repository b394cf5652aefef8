#pragma once
// The play camera: circles its target at a fixed distance, looking down at it. One finger turns and
// tilts it (after a 70-pixel dead zone), two fingers pinch the field of view, and the HUD's camera button
// glides it between the level's centre and the character.

#include "flow/GameState.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Camera;
class DataManager;
class GameManager;

class CameraController final : public Behaviour {
    STEPSTONE_COMPONENT(CameraController)
public:
    static inline Ref<CameraController> Instance;
    static void Reflect(ClassBuilder<CameraController>& c);

    static constexpr float MinElevation = 5, MaxElevation = 80;
    static constexpr float MinFovAroundPlayer = 10, MinFovAroundLevel = 20;
    static constexpr float LevelDistance = 20, PlayerDistance = 10;

    float maxFOV = 110;
    float zoomSpeed = 0.1f;
    Ref<SceneObject> target;
    Ref<SceneObject> levelTarget;
    Ref<SceneObject> player;
    Ref<Camera> cam;
    float distance = LevelDistance;
    float currentX = 0;
    float currentY = 45;
    float sensitivity = 0.2f;
    float lastRotY = 0;
    Ref<SceneObject> thisTransform;
    Quat rotation;
    Quat targetRotation;
    Vec3 targetPosition;
    Vec3 position;
    Ref<GameManager> gameManager;
    Ref<DataManager> dataManager;
    Vec2 fingerStartPosition;
    int fingerDistanceThreshold = 70;
    bool canMoveCamera = false;
    bool changingTarget = false;
    bool isPointerOver = false;
    bool isFingerOnUI = false;

    // The orientation that tilts the view down by `elevation` and turns it by `azimuth` (degrees).
    static Quat Pose(float elevation, float azimuth);

    void UpdateLevelTarget(SceneObject* _target);
    void ChangePerspective();
    void UpdateValues();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool StateAllowsInput() const;
    void SetState(GameState state);
    void HandleTouches();
    void Pinch();
    void AimAtTarget(Quat& orientation, Vec3& place) const;
    Routine Glide();

    RoutineId glide_;
    bool pinching_ = false;  // two fingers were down since the camera was last let go
};

}  // namespace stepstone

#pragma once
// The play camera: circles its target at a fixed distance, looking down at it. One finger turns and
// tilts it (after a 70-pixel dead zone), two fingers pinch the field of view, and the HUD's camera button
// glides it between the level's centre and the character.

#include <optional>

#include "flow/GameState.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Colliders.h"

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

    // The screen share kept clear of the HUD around the framed level: the buttons above, the prompts below.
    static constexpr float FrameMarginSide = 0.04f, FrameMarginTop = 0.13f, FrameMarginBottom = 0.15f;

    // The level's bounds to keep in view around the level target; the level view backs off from its
    // distance of 20 far enough to show them whole for the window's shape, at the orbit's angles.
    void FrameLevel(const Bounds& levelBounds);
    // The distance around the level target for the current angles and screen: at least 20.
    float LevelViewDistance() const;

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

    float DistanceAround(const SceneObject* around) const;

    RoutineId glide_;
    std::optional<Bounds> framed_;
    float framingFov_ = 60;  // the field of view framed for, so a pinch still zooms
    bool pinching_ = false;  // two fingers were down since the camera was last let go
};

}  // namespace stepstone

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

    // The HUD's bands, in reference pixels (UIScale): the button row above, the context buttons and the
    // speed-up button below, and a margin at the sides. The framed level stays between them.
    static constexpr float HudTop = 136, HudBottom = 176, HudSide = 24;

    // The level's bounds to frame around the level target: the level view stands as close as it can
    // while the whole of them stays between the HUD's bands, for the window's shape and the orbit's
    // angles, so a small level fills the screen as a big one does.
    void FrameLevel(const Bounds& levelBounds);
    const std::optional<Bounds>& FramedBounds() const { return framed_; }
    // The distance around the level view's aim point for the current angles and screen.
    float LevelViewDistance() const;
    // The point the level view circles and looks at: the level target, or, with framed bounds, the
    // point on the view's axis that centres them between the HUD's bands.
    Vec3 LevelAimPoint() const;
    // The point the camera circles now.
    Vec3 AimPoint() const;

    // The level view's zoom: 1 shows the whole level, less narrows the view toward the aim point. A
    // pinch or the HUD's zoom button sets it; it never goes so close that the exit leaves the space
    // between the HUD's bands, and the chapter's next levels open at it.
    static constexpr float CloseZoom = 0.6f;
    float Zoom() const;
    void ToggleZoom();

    // Turns the view about the vertical by `degrees`, as a sideways finger drag does; only in play.
    void Turn(float degrees);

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
    void SetZoom(float zoom);
    void KeepExitInView();
    bool InFreeArea(Vec3 world) const;
    struct LevelView {
        Vec3 aim;
        float distance;
    };
    LevelView FramedView() const;

    RoutineId glide_;
    std::optional<Bounds> framed_;
    float framingFov_ = 60;  // the field of view framed for, so a pinch still zooms
    Ref<SceneObject> exit_;  // the level's exit, kept in view by the zoom
    bool pinching_ = false;  // two fingers were down since the camera was last let go
};

}  // namespace stepstone

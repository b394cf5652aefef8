#include "player/CameraController.h"

#include <algorithm>
#include <cmath>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelAnimations.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace stepstone {

void CameraController::Reflect(ClassBuilder<CameraController>& c) {
    c.Field("maxFOV", &CameraController::maxFOV);
    c.Field("zoomSpeed", &CameraController::zoomSpeed);
    c.Field("distance", &CameraController::distance);
    c.Field("currentX", &CameraController::currentX);
    c.Field("currentY", &CameraController::currentY);
    c.Field("sensitivity", &CameraController::sensitivity);
    // Scene data sets it to the starting elevation, or the first frame of play counts as camera handling.
    c.Field("lastRotY", &CameraController::lastRotY);
    c.Field("fingerDistanceThreshold", &CameraController::fingerDistanceThreshold);
    c.Operation("ChangePerspective", &CameraController::ChangePerspective);
    c.Operation("UpdateValues", &CameraController::UpdateValues);
    c.Operation("ToggleZoom", &CameraController::ToggleZoom);
}

Quat CameraController::Pose(float elevation, float azimuth) {
    return Quat::Euler(elevation, azimuth, 0);
}

void CameraController::Awake() {
    Claim(Instance, InstanceRule::AlwaysClaim);
    cam = Owner().GetComponent<Camera>();
    thisTransform = &Owner();
}

void CameraController::Start() {
    gameManager = GameManager::Instance;
    dataManager = DataManager::Instance;
    UpdateValues();
    if (DataManager* data = dataManager.Get())
        data->settingsSaved.Subscribe(*this, [this] { UpdateValues(); });
    LevelManager* level = LevelManager::Instance.Get();
    if (!level) return;
    auto frame = [this, built = Ref<LevelManager>(level)] {
        if (!built) return;
        FrameLevel(built->PlayAreaBounds());
        UpdateLevelTarget(built->cameraTarget.Get());
    };
    level->levelBuilt.Subscribe(*this, frame);
    // Pieces that move in play (a hammer's swing, a lift) have started by now: the frame takes them in.
    if (LevelAnimations* build = LevelAnimations::Instance.Get())
        build->levelStarted.Subscribe(*this, [this, built = Ref<LevelManager>(level)] {
            if (!built || !framed_) return;
            const Bounds now = built->PlayAreaBounds();
            for (int k = 0; k < 3; ++k) {
                framed_->min[k] = std::min(framed_->min[k], now.min[k]);
                framed_->max[k] = std::max(framed_->max[k], now.max[k]);
            }
        });
    if (level->currentLevel) frame();  // built before the camera woke
}

void CameraController::UpdateValues() {
    const DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    maxFOV = data->orientation != 0 ? 80.0f : 110.0f;
    zoomSpeed = data->cameraZoomSpeed;
    sensitivity = data->cameraRotationSensivity;
}

// A press that begins over the HUD belongs to the HUD until it is released.
void CameraController::Update() {
    const Input& input = GetWorld().input;
    if (input.GetMouseButtonDown(0)) isPointerOver = input.IsPointerOverUI();
    if (input.GetMouseButtonUp(0)) isPointerOver = false;
}

bool CameraController::StateAllowsInput() const {
    return gameManager && (gameManager->gameState == GameState::CameraRotation ||
                           gameManager->gameState == GameState::Playing);
}

void CameraController::SetState(GameState state) {
    if (gameManager) gameManager->ChangeState(state);
}

void CameraController::FrameLevel(const Bounds& levelBounds) {
    framed_ = levelBounds;
    if (cam) framingFov_ = cam->fieldOfView;
    exit_ = GetWorld().Find("Finish");
    const DataManager* data = DataManager::Instance.Get();
    const LevelManager* level = LevelManager::Instance.Get();
    if (data && level && data->levelViewZoomChapter == level->chapterCount) SetZoom(data->levelViewZoom);
}

float CameraController::Zoom() const {
    if (!cam) return 1;
    return std::tan(cam->fieldOfView * 0.5f * kDegToRad) / std::tan(framingFov_ * 0.5f * kDegToRad);
}

void CameraController::SetZoom(float zoom) {
    if (!cam) return;
    const float fov = 2 * std::atan(std::tan(framingFov_ * 0.5f * kDegToRad) * zoom) * kRadToDeg;
    cam->fieldOfView = Clamp(fov, MinFovAroundLevel, std::min(framingFov_, maxFOV));
}

// Close, or the whole level again; only in play, while the view is on the level.
void CameraController::ToggleZoom() {
    if (!StateAllowsInput() || changingTarget || target != levelTarget) return;
    SetZoom(Zoom() < 0.95f ? 1.0f : CloseZoom);
}

bool CameraController::InFreeArea(Vec3 world) const {
    const Screen& screen = GetWorld().screen;
    const float scale = UIScale(screen);
    const Vec3 p = cam->WorldToScreenPoint(world);
    return p.z > 0 && p.x >= HudSide * scale && p.x <= static_cast<float>(screen.width) - HudSide * scale &&
           p.y >= HudBottom * scale && p.y <= static_cast<float>(screen.height) - HudTop * scale;
}

// Widens a zoomed view step by step until the exit is back between the HUD's bands, and remembers the
// zoom for the chapter.
void CameraController::KeepExitInView() {
    if (!cam || target != levelTarget) return;
    for (int step = 0; exit_ && Zoom() < 0.999f && !InFreeArea(exit_->Position()) && step < 40; ++step) {
        SetZoom(std::min(Zoom() + 0.025f, 1.0f));
        distance = LevelViewDistance();
        AimAtTarget(rotation, position);
        Owner().SetRotation(rotation);
        Owner().SetPosition(position);
    }
    DataManager* data = dataManager.Get();
    const LevelManager* level = LevelManager::Instance.Get();
    if (data && level) {
        data->levelViewZoom = Zoom();
        data->levelViewZoomChapter = level->chapterCount;
    }
}

// The closest camera whose view, narrowed to the space between the HUD's bands, holds every corner of the
// bounds. In the view's own axes each side of that space bounds the camera's sideways (or upward) place
// against its place along the view: the two sides of an axis meet at the farthest-forward place, and the
// tighter axis of the two decides it. The looser axis centres its span.
CameraController::LevelView CameraController::FramedView() const {
    if (!framed_ || !cam) return {levelTarget ? levelTarget->Position() : Vec3{}, LevelDistance};
    const Screen& screen = GetWorld().screen;
    const float width = static_cast<float>(std::max(screen.width, 1));
    const float height = static_cast<float>(std::max(screen.height, 1));
    const float scale = UIScale(screen);
    auto share = [](float band, float side) { return std::max(1 - 2 * band / side, 0.2f); };
    const float tanV = std::tan(framingFov_ * 0.5f * kDegToRad), tanH = tanV * width / height;
    const float side = tanH * share(HudSide * scale, width);
    const float top = tanV * share(HudTop * scale, height), bottom = tanV * share(HudBottom * scale, height);

    const Quat q = Pose(currentY, currentX);
    const Vec3 right = q * Vec3::Right(), up = q * Vec3::Up(), forward = q * Vec3::Forward();
    constexpr float kHuge = 1e9f;
    float rightMost = -kHuge, leftMost = kHuge, topMost = -kHuge, bottomMost = kHuge, nearest = kHuge;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? framed_->max.x : framed_->min.x,
                     corner & 2 ? framed_->max.y : framed_->min.y,
                     corner & 4 ? framed_->max.z : framed_->min.z};
        const float x = Dot(p, right), y = Dot(p, up), z = Dot(p, forward);
        rightMost = std::max(rightMost, x - side * z);
        leftMost = std::min(leftMost, x + side * z);
        topMost = std::max(topMost, y - top * z);
        bottomMost = std::min(bottomMost, y + bottom * z);
        nearest = std::min(nearest, z);
    }
    const float along = std::min({(leftMost - rightMost) / (2 * side),
                                  (bottomMost - topMost) / (top + bottom), nearest - 2 * cam->nearClip});
    const float across = (rightMost + side * along + leftMost - side * along) * 0.5f;
    const float upward = (topMost + top * along + bottomMost - bottom * along) * 0.5f;
    const Vec3 eye = right * across + up * upward + forward * along;
    const float depth =
        std::max(Dot((framed_->min + framed_->max) * 0.5f, forward) - along, cam->nearClip * 2);
    return {eye + forward * depth, depth};
}

float CameraController::LevelViewDistance() const {
    return FramedView().distance;
}

Vec3 CameraController::LevelAimPoint() const {
    return FramedView().aim;
}

Vec3 CameraController::AimPoint() const {
    if (!target) return {};
    return target == levelTarget ? LevelAimPoint() : target->Position();
}

float CameraController::DistanceAround(const SceneObject* around) const {
    return around == levelTarget.Get() ? LevelViewDistance() : PlayerDistance;
}

void CameraController::AimAtTarget(Quat& orientation, Vec3& place) const {
    orientation = Pose(currentY, currentX);
    place = AimPoint() + orientation * Vec3{0, 0, -distance};
}

// Runs after all other per-frame work, so that it sees where the character and the level ended up.
void CameraController::LateUpdate() {
    if (!target || changingTarget || isPointerOver || !StateAllowsInput()) return;
    // Only a change of elevation counts as handling the camera; a sideways turn leaves play as it is.
    if (currentY != lastRotY) SetState(GameState::CameraRotation);
    HandleTouches();
    if (target == levelTarget) distance = LevelViewDistance();  // follows turns and window changes
    AimAtTarget(rotation, position);
    Owner().SetRotation(rotation);
    Owner().SetPosition(position);
    KeepExitInView();
    // A pinch ends when its last finger has lifted: on desktop the wheel's and right button's stand-in
    // fingers never touch pointer 0, so waiting for its release alone would leave the camera held.
    const Input& input = GetWorld().input;
    const bool released = input.GetMouseButtonUp(0) || (pinching_ && input.TouchCount() == 0);
    if (released && gameManager->gameState == GameState::CameraRotation) {
        pinching_ = false;
        canMoveCamera = false;
        lastRotY = currentY;
        SetState(GameState::Playing);
    }
}

void CameraController::HandleTouches() {
    const Input& input = GetWorld().input;
    if (input.TouchCount() == 2) {
        pinching_ = true;
        SetState(GameState::CameraRotation);
        Pinch();
        return;
    }
    if (input.TouchCount() != 1) return;
    const Touch& touch = input.GetTouch(0);
    if (touch.phase == TouchPhase::Began) fingerStartPosition = touch.position;
    if (touch.phase != TouchPhase::Moved) return;
    if ((touch.position - fingerStartPosition).Length() > static_cast<float>(fingerDistanceThreshold))
        canMoveCamera = true;
    if (!canMoveCamera) return;
    currentX += touch.deltaPosition.x * sensitivity;
    currentY = Clamp(currentY - touch.deltaPosition.y * sensitivity, MinElevation, MaxElevation);
}

// Fingers moving together widen the view, apart narrow it.
void CameraController::Pinch() {
    if (!cam) return;
    const Input& input = GetWorld().input;
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    const float now = (a.position - b.position).Length();
    const float lowest = target == player && player ? MinFovAroundPlayer : MinFovAroundLevel;
    cam->fieldOfView = Clamp(cam->fieldOfView + (before - now) * zoomSpeed, lowest, maxFOV);
}

void CameraController::Turn(float degrees) {
    if (target && !changingTarget && StateAllowsInput()) currentX += degrees;
}

void CameraController::UpdateLevelTarget(SceneObject* _target) {
    levelTarget = _target;
    target = _target;
    if (!target) return;
    distance = LevelViewDistance();
    AimAtTarget(targetRotation, targetPosition);
    Owner().SetRotation(targetRotation);
    Owner().SetPosition(targetPosition);
}

void CameraController::ChangePerspective() {
    if (!player) player = GetWorld().FindWithTag("Player");
    const bool toPlayer = target == levelTarget;
    SceneObject* next = toPlayer ? player.Get() : levelTarget.Get();
    if (!next) return;  // nothing to switch to: before the level is built, or without a character
    changingTarget = true;
    target = next;
    distance = DistanceAround(next);
    AimAtTarget(targetRotation, targetPosition);
    StopRoutine(glide_);
    glide_ = StartRoutine(Glide());
}

Routine CameraController::Glide() {
    changingTarget = true;
    while (Distance(Owner().Position(), targetPosition) > 0.5f) {
        const float step = GetWorld().time.deltaTime * 10;
        Quat now = Owner().Rotation();
        // Normalised linear blend along the shorter way round.
        const float sign = Dot(now, targetRotation) < 0 ? -1.0f : 1.0f;
        const float t = std::min(step, 1.0f);
        now =
            Quat{now.x + (targetRotation.x * sign - now.x) * t, now.y + (targetRotation.y * sign - now.y) * t,
                 now.z + (targetRotation.z * sign - now.z) * t, now.w + (targetRotation.w * sign - now.w) * t}
                .Normalized();
        Owner().SetRotation(now);
        Owner().SetPosition(Lerp(Owner().Position(), targetPosition, step));
        co_await NextFrame{};
    }
    Owner().SetPosition(targetPosition);
    Owner().SetRotation(targetRotation);
    changingTarget = false;
}

}  // namespace stepstone

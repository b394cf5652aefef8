/*
 * Turns the camera around the controller's aim point while the game state is Intro and time runs
 * at normal scale, and otherwise slides it back to the pose recorded in the first LateUpdate. The
 * build-up's start signal, hooked in Start, switches the component off. The slide also does so
 * once the camera is close to the recorded place.
 */
#include "player/CameraIntro.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/LevelAnimations.h"
#include "platform/core/World.h"
#include "player/CameraController.h"

namespace stepstone {
namespace {

// The shorter way round from one angle to another, in degrees.
float AngleToward(float from, float to, float fraction) {
    // fmod leaves a difference between -360 and 360, so one correction is enough. From 350 to 10
    // gives -340, then +20, and half the way is 360 rather than 180.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * fraction;
}

}  // namespace

void CameraIntro::Reflect(ClassBuilder<CameraIntro>&) {}

void CameraIntro::Awake() {
    Claim(Instance, InstanceRule::AlwaysClaim);
    thisTransform = &Owner();
}

void CameraIntro::Start() {
    cameraController = CameraController::Instance;
    gameManager = GameManager::Instance;
    if (LevelAnimations* build = LevelAnimations::Instance.Get())
        build->levelStarted.Subscribe(*this, [this] { SetEnabled(false); });
}

void CameraIntro::LateUpdate() {
    if (!thisTransform) return;
    // Recorded after every first-frame start, so the pose is the one the level's camera target gave.
    if (!recorded_) {
        currentPos = thisTransform->Position();
        currentRot = thisTransform->EulerAngles();
        recorded_ = true;
    }
    const World& world = GetWorld();
    const float dt = world.time.deltaTime;
    const bool building = gameManager && gameManager->gameState == GameState::Intro;
    if (cameraController && cameraController->target && building && world.time.timeScale == 1.0f) {
        Orbit(cameraController->AimPoint(), dt * OrbitSpeed);
        return;
    }
    // Above 1 the step would overshoot the recorded pose; a frame of 0.02 s closes 2 % of what
    // remains.
    EaseBack(std::clamp(dt, 0.0f, 1.0f));
    if ((thisTransform->Position() - currentPos).Length() < ReturnReach) SetEnabled(false);
}

void CameraIntro::Orbit(Vec3 pivot, float degrees) {
    SceneObject& camera = *thisTransform;
    const Quat turn = Quat::AngleAxis(degrees, Vec3::Up());
    // Position and rotation take the same turn, so the pivot keeps its place in the image.
    camera.SetPosition(pivot + turn * (camera.Position() - pivot));
    camera.SetRotation(turn * camera.Rotation());
}

void CameraIntro::EaseBack(float fraction) {
    SceneObject& camera = *thisTransform;
    camera.SetPosition(camera.Position() + (currentPos - camera.Position()) * fraction);
    const Vec3 angles = camera.EulerAngles();
    camera.SetEulerAngles({AngleToward(angles.x, currentRot.x, fraction),
                           AngleToward(angles.y, currentRot.y, fraction),
                           AngleToward(angles.z, currentRot.z, fraction)});
}

}  // namespace stepstone

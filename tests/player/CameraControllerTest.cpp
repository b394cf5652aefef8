// The orbit camera: its pose, the one-finger dead zone, the pinch limits and the glide between targets.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

// Drives the orbit camera with scripted pointer input, one simulated frame at a time, and checks
// where it stands, how it turns and zooms, and when it holds the game in its camera-handling
// state. The constructor builds a fresh world for each test, with a level target, a player
// character and a camera at 45 degrees, and ends in the playing state. Tests then feed input
// through Step, or let time pass with Frames, and read the result from the shared component
// pointers. Angles, zoom and game state carry over from step to step, so the order of steps within
// a test matters.
class OrbitCameraTest : public ::testing::Test {
  protected:
    OrbitCameraTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        manager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        data = w.CreateObject("DataManager")->AddComponent<DataManager>();
        SceneObject* eye = w.CreateObject("Main Camera");
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
        // The pinch test computes its first expected field of view from this 60, and the pose
        // tests rely on the 45 degrees below.
        camera->fieldOfView = 60;
        orbit = eye->AddComponent<CameraController>();
        orbit->currentY = orbit->lastRotY = 45;
        levelTarget = w.CreateObject("CameraTarget");
        levelTarget->SetLocalPosition({1, 0, 2});
        character = w.CreateObject("Player");
        character->tag = "Player";
        character->SetLocalPosition({-2, 0.5f, 0});
        Frames(1);
        orbit->UpdateLevelTarget(levelTarget);
        // Set last because turning depends on it: a drag made in ObjectMove leaves the angles
        // alone.
        manager->gameState = GameState::Playing;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // One frame; `feed` reports this frame's input.
    template <class Feed>
    void Step(Feed feed) {
        // Opens the input frame before any event is fed, so that the events belong to the frame
        // the world is about to simulate.
        game.world.input.BeginFrame();
        feed(game.world.input);
        game.world.Step(1.0f / 60);
    }
    // A frame without new events. Fingers already down stay down, which lets a test check what a
    // motionless hold does.
    void Step() {
        Step([](Input&) {});
    }

    // The constructor fills the raw pointers below from this world; the fixture itself deletes
    // none of them.
    GameWorld game;
    GameManager* manager = nullptr;
    DataManager* data = nullptr;
    Camera* camera = nullptr;
    CameraController* orbit = nullptr;
    SceneObject* levelTarget = nullptr;
    SceneObject* character = nullptr;
};

TEST_F(OrbitCameraTest, SitsAboveItsTargetAndLooksAtIt) {
    SceneObject& eye = camera->Owner();
    // With the target at (1, 0, 2) and 20 x 0.7071 = 14.142, the eye belongs at about (1, 14.142,
    // -12.142).
    const Vec3 expected =
        levelTarget->Position() + Vec3{0, 20 * std::sin(45 * kDegToRad), -20 * std::cos(45 * kDegToRad)};
    EXPECT_TRUE(VecNear(eye.Position(), expected, 1e-4f));
    EXPECT_TRUE(VecNear(eye.Forward(), (levelTarget->Position() - eye.Position()).Normalized(), 1e-5f));
    // Turned a quarter round, the camera looks along +x from the target's -x side.
    orbit->currentX = 90;
    Step();
    EXPECT_TRUE(VecNear(
        eye.Position(),
        levelTarget->Position() + Vec3{-20 * std::cos(45 * kDegToRad), 20 * std::sin(45 * kDegToRad), 0},
        1e-4f));
    EXPECT_FLOAT_EQ(orbit->sensitivity, data->cameraRotationSensivity);
    EXPECT_FLOAT_EQ(orbit->maxFOV, 110);  // portrait
}

TEST_F(OrbitCameraTest, OneFingerTurnsOnlyBeyondTheDeadZone) {
    Step([](Input& in) { in.PointerDown(0, {300, 600}); });
    // 20, 40, 60 pixels from the start: still inside the 70-pixel dead zone.
    for (int i = 1; i <= 3; ++i) Step([i](Input& in) { in.PointerMove(0, {300.0f + 20 * i, 600}); });
    EXPECT_FLOAT_EQ(orbit->currentX, 0);
    Step([](Input& in) { in.PointerMove(0, {380, 600}); });  // 80 pixels: this frame's 20 count
    // 8 degrees: the 60 pixels spent inside the dead zone are dropped, not applied late as a jump.
    EXPECT_FLOAT_EQ(orbit->currentX, 20 * 0.4f);
    Step([](Input& in) { in.PointerMove(0, {370, 600}); });  // back inside, but turning has begun
    // Ten pixels back take off 4 of the 8 degrees. The dead zone is not applied again while the
    // finger stays down.
    EXPECT_FLOAT_EQ(orbit->currentX, 10 * 0.4f);
    EXPECT_EQ(manager->gameState, GameState::Playing) << "a sideways turn is not camera handling";

    // Upward movement lowers the view, never below 5 degrees; handling ends with the release.
    Step([](Input& in) { in.PointerMove(0, {370, 650}); });
    EXPECT_FLOAT_EQ(orbit->currentY, 45 - 50 * 0.4f);
    Step([](Input& in) { in.PointerMove(0, {370, 900}); });
    // 250 pixels would take 100 degrees from 25 and give -75, so the lower limit decides.
    EXPECT_FLOAT_EQ(orbit->currentY, 5);
    // Downward movement raises it, never above 80 degrees.
    Step([](Input& in) { in.PointerMove(0, {370, 100}); });
    // 800 pixels down would add 320 degrees to 5; the upper limit holds it at 80.
    EXPECT_FLOAT_EQ(orbit->currentY, 80);
    // The finger is still down but does not move, and handling must last through such a frame.
    Step();
    EXPECT_EQ(manager->gameState, GameState::CameraRotation);
    Step([](Input& in) { in.PointerUp(0, {370, 100}); });
    EXPECT_EQ(manager->gameState, GameState::Playing);
    EXPECT_FLOAT_EQ(orbit->lastRotY, 80);
    EXPECT_FALSE(orbit->canMoveCamera);
}

TEST_F(OrbitCameraTest, PressesThatBeginOnTheHudOrOutsidePlayNeverTurn) {
    Step([](Input& in) {
        in.SetPointerOverUI(true);
        in.PointerDown(0, {300, 600});
    });
    // The pointer leaves the HUD and travels far past 70 pixels, yet nothing turns: where the
    // press began counts for the whole press.
    Step([](Input& in) {
        in.SetPointerOverUI(false);
        in.PointerMove(0, {500, 900});
    });
    Step([](Input& in) { in.PointerMove(0, {600, 1000}); });
    EXPECT_FLOAT_EQ(orbit->currentX, 0);
    EXPECT_FLOAT_EQ(orbit->currentY, 45);
    // Lifts the finger so that the second half starts with a new press, this time off the HUD but
    // outside play.
    Step([](Input& in) { in.PointerUp(0, {600, 1000}); });

    manager->gameState = GameState::ObjectMove;
    Step([](Input& in) { in.PointerDown(0, {300, 600}); });
    Step([](Input& in) { in.PointerMove(0, {500, 600}); });
    EXPECT_FLOAT_EQ(orbit->currentX, 0);
}

TEST_F(OrbitCameraTest, PinchChangesTheViewWithinItsLimits) {
    // Plays a whole pinch in three frames: both fingers down, moved, lifted. They lie evenly
    // around x = 360, so the gaps are exact, and pointer 0 stays out of it.
    auto pinch = [&](float gapBefore, float gapAfter) {
        Step([&](Input& in) {
            in.PointerDown(1, {360 - gapBefore / 2, 600});
            in.PointerDown(2, {360 + gapBefore / 2, 600});
        });
        Step([&](Input& in) {
            in.PointerMove(1, {360 - gapAfter / 2, 600});
            in.PointerMove(2, {360 + gapAfter / 2, 600});
        });
        Step([&](Input& in) {
            in.PointerUp(1, {360 - gapAfter / 2, 600});
            in.PointerUp(2, {360 + gapAfter / 2, 600});
        });
    };
    pinch(300, 250);  // together by 50 pixels: wider by 50 x 0.3
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60 + 50 * data->cameraZoomSpeed);
    EXPECT_EQ(manager->gameState, GameState::CameraRotation);
    // 900 pixels apart would narrow 75 by 270 degrees, far below the limit.
    pinch(100, 1000);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20) << "around the level no narrower than 20";
    pinch(1000, 10);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 110) << "portrait no wider than 110";
    data->orientation = 1;
    // Brings the new orientation into the controller's limits. The next pinch widens by just 3
    // degrees, so it is the landscape limit that brings the view from 110 to 80.
    orbit->UpdateValues();
    pinch(300, 290);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80) << "landscape no wider than 80";

    orbit->ChangePerspective();
    // Two seconds of frames let the glide to the character finish before the closer limit is
    // tested.
    Frames(120);
    pinch(100, 1000);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 10) << "around the character no narrower than 10";

    // The mouse wheel's stand-in pinch works the same way.
    Step([](Input& in) { in.WheelPinch({360, 600}, -5); });
    // Negative wheel steps widen the view, counted from the 10 degrees the last pinch left.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 10 + 5 * Input::kPinchPixelsPerStep * data->cameraZoomSpeed);
}

// The desktop's stand-in pinches never press pointer 0: lifting their fingers must still end the
// handling, or the next click would not walk and blocks would stay locked.
TEST_F(OrbitCameraTest, HandlingEndsWhenAPinchsLastFingerLifts) {
    Step([](Input& in) { in.WheelPinch({360, 600}, 2); });
    EXPECT_EQ(manager->gameState, GameState::CameraRotation) << "the frame of the pinch is handling";
    Step();
    EXPECT_EQ(manager->gameState, GameState::Playing) << "after a wheel step";

    Step([](Input& in) { in.PinchDragBegin({360, 600}); });
    Step([](Input& in) { in.PinchDragMove({360, 640}); });
    // No movement in this frame: the held drag alone must keep handling alive.
    Step();
    EXPECT_EQ(manager->gameState, GameState::CameraRotation) << "while the right button is held";
    Step([](Input& in) { in.PinchDragEnd(); });
    // Handling is checked one frame after the fingers lift, as with the wheel step above.
    Step();
    EXPECT_EQ(manager->gameState, GameState::Playing) << "after a right-button drag";
}

TEST_F(OrbitCameraTest, GlideEndsInThePoseOfTheLastSwitch) {
    SceneObject& eye = camera->Owner();
    orbit->ChangePerspective();
    EXPECT_TRUE(orbit->changingTarget);
    // The target changes at once, before any frame has run; the camera's position follows during
    // the glide.
    EXPECT_EQ(orbit->target.Get(), character);
    Frames(3);
    orbit->ChangePerspective();  // back to the level while the first glide runs
    Frames(120);
    EXPECT_FALSE(orbit->changingTarget);
    EXPECT_EQ(orbit->target.Get(), levelTarget);
    EXPECT_FLOAT_EQ(orbit->distance, 20);
    // The same place as in the first pose test, now written as a rotated offset: 45 degrees of
    // pitch turn (0, 0, -20) into about (0, 14.142, -14.142).
    EXPECT_TRUE(VecNear(eye.Position(),
                        levelTarget->Position() + CameraController::Pose(45, 0) * Vec3{0, 0, -20}, 1e-4f));

    orbit->ChangePerspective();
    Frames(120);
    EXPECT_TRUE(VecNear(eye.Position(),
                        character->Position() + CameraController::Pose(45, 0) * Vec3{0, 0, -10}, 1e-4f));
    // The orbit then follows the character.
    character->SetLocalPosition({3, 0.5f, 3});
    // A single frame is enough here: once the glide is over, the camera moves with its target
    // without lagging behind.
    Step();
    EXPECT_TRUE(VecNear(eye.Position(),
                        character->Position() + CameraController::Pose(45, 0) * Vec3{0, 0, -10}, 1e-4f));
}

}  // namespace
}  // namespace stepstone::test

// Camera shakes: the damping curve, the noise, and the three variants' start, swing and reset.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/render/Render.h"
#include "player/CameraShake.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

// Checks the camera shake first as plain functions, then in a running world. The curve and noise
// tests call CameraShake directly. The fixture tests put it on a tagged main camera, start a shake
// by flag or key, step the world at 60 frames a second and compare the camera's position, rotation
// or projection with the starting pose. That pose, set in the fixture's constructor, is the
// reference throughout, so the numbers in the tests must change with it.
TEST(CameraShakeCurveTest, DefaultDamperFadesFromFullToNothing) {
    const Curve damper = CameraShake::DefaultDamper();
    EXPECT_FLOAT_EQ(damper.Evaluate(0), 1);
    EXPECT_GT(damper.Evaluate(0.45f), 0.33f);
    EXPECT_LT(damper.Evaluate(0.45f), 1);
    EXPECT_NEAR(damper.Evaluate(0.9f), 0.33f, 1e-5f);
    EXPECT_NEAR(damper.Evaluate(1), 0, 1e-6f);

    CameraShake shake;
    shake.damper = {};
    EXPECT_FLOAT_EQ(shake.Amplitude(1.9f, 2), shake.magnitude) << "no curve: full strength to the end";
}

TEST(CameraShakeCurveTest, NoiseIsSmoothBoundedAndRepeatable) {
    // The extremes start at the opposite ends of the 0 to 1 range, so the first sample replaces
    // both.
    float lowest = 1, highest = 0;
    for (int i = 1; i < 4000; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        const float n = CameraShake::PerlinNoise(x, 0.5f * x);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 1);
        // Neighbouring samples lie 0.01 apart in x and 0.005 in y; a jump of 0.05 or more between
        // them would show as a jerk.
        EXPECT_LT(std::fabs(n - CameraShake::PerlinNoise(x - 0.01f, 0.5f * (x - 0.01f))), 0.05f) << x;
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_GT(highest - lowest, 0.4f) << "the noise swings";
    EXPECT_EQ(CameraShake::PerlinNoise(12.3f, 4.5f), CameraShake::PerlinNoise(12.3f, 4.5f));
}

class CameraShakeTest : public ::testing::Test {
  protected:
    CameraShakeTest() : game(GameAssets(), FreshFolder("data")) {
        game.world.devKeys = true;
        eye = game.world.CreateObject("Main Camera");
        eye->tag = "MainCamera";
        eye->SetLocalPosition({1, 2, 3});
        eye->SetLocalRotation(Quat::Euler(20, 30, 0));
        camera = eye->AddComponent<Camera>();
        shake = eye->AddComponent<CameraShake>();
        // Half a second is 30 steps of 1/60 s; the frame counts in the tests are chosen to fall
        // inside or beyond it.
        shake->duration = 0.5f;
        Frames(1);
    }
    void Frames(int n, const char* key = nullptr) {
        for (int i = 0; i < n; ++i) {
            game.world.input.BeginFrame();
            // The key goes down between BeginFrame and Step, on the first frame only, so a longer
            // run still holds a single press.
            if (key && i == 0) game.world.input.KeyDown(key);
            game.world.Step(1.0f / 60);
        }
    }

    GameWorld game;
    SceneObject* eye = nullptr;
    Camera* camera = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, PositionShakeSwingsWithinHalfTheMagnitudeAndSettlesBack) {
    // Without a curve the strength doesn't fade, so half the magnitude bounds the swing on every
    // frame of the loop.
    shake->damper = {};
    shake->testPosition = true;
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const Vec3 offset = eye->localPosition - Vec3{1, 2, 3};
        EXPECT_LE(std::fabs(offset.x), shake->magnitude / 2 + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), shake->magnitude / 2 + 1e-5f);
        EXPECT_FLOAT_EQ(offset.z, 0);
        widest = std::max(widest, std::fabs(offset.x) + std::fabs(offset.y));
    }
    // Guards against passing on a camera that never moved, which would meet the bounds above too.
    EXPECT_GT(widest, 0.1f);
    // With the 20 frames before, 50 frames or 0.83 s have passed, beyond the 0.5 s duration.
    Frames(30);
    EXPECT_EQ(eye->localPosition, (Vec3{1, 2, 3}));
}

TEST_F(CameraShakeTest, AKeyCutsTheRunningShakeShortWhereItIs) {
    Frames(1, "R");
    // Six frames, 0.1 s, into the rotation shake, so it is still running when P is pressed.
    Frames(5);
    const Quat shaken = eye->localRotation;
    EXPECT_GT(Angle(shaken, Quat::Euler(20, 30, 0)), 0.01f);
    Frames(1, "P");
    EXPECT_EQ(eye->localRotation, shaken) << "the rotation shake stopped where it was";
    EXPECT_NE(eye->localPosition, (Vec3{1, 2, 3}));
    Frames(5);
    EXPECT_EQ(eye->localRotation, shaken);
}

TEST_F(CameraShakeTest, ReducedMotionDropsEveryShake) {
    // The preference is stored before DataManager exists, so the component finds it when it
    // starts.
    game.world.prefs.SetInt("ReducedMotion", 1);  // as the settings screen saved it
    game.world.CreateObject("DataManager")->AddComponent<DataManager>();
    Frames(1);
    ASSERT_TRUE(DataManager::ReducedMotion());
    for (const char* key : {"P", "R", "Space"}) {
        Frames(1, key);
        Frames(3);
        EXPECT_EQ(eye->localPosition, (Vec3{1, 2, 3})) << key;
        EXPECT_EQ(eye->localRotation, Quat::Euler(20, 30, 0)) << key;
        EXPECT_FALSE(camera->HasCustomProjection()) << key;
    }
}

TEST_F(CameraShakeTest, TheTestKeysAreOffWithoutTheDeveloperFlag) {
    game.world.devKeys = false;
    for (const char* key : {"P", "R", "Space"}) {
        Frames(1, key);
        Frames(3);
        EXPECT_EQ(eye->localPosition, (Vec3{1, 2, 3})) << key;
        EXPECT_EQ(eye->localRotation, Quat::Euler(20, 30, 0)) << key;
        EXPECT_FALSE(camera->HasCustomProjection()) << key;
    }
}

TEST_F(CameraShakeTest, ProjectionShakeShiftsTheLensAndThenResetsIt) {
    Frames(1, "Space");
    Frames(3);
    ASSERT_TRUE(camera->HasCustomProjection());
    const Mat4 shifted = camera->ProjectionMatrix();
    // These two terms move the picture off centre across and up; either may happen to be zero, so
    // one is enough.
    EXPECT_TRUE(shifted.At(0, 2) != 0 || shifted.At(1, 2) != 0);
    // The horizontal scale still matches a plain 60 degree lens, so the shake shifts the view
    // without zooming.
    EXPECT_FLOAT_EQ(shifted.At(0, 0), Mat4::Perspective(60, camera->Aspect(), 0.3f, 1000).At(0, 0));
    Frames(40);
    EXPECT_FALSE(camera->HasCustomProjection());
}

}  // namespace
}  // namespace stepstone::test

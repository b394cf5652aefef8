/*
 * Checks the fade of surfaces near the lens and the components that draw or play: camera, line,
 * particle effect and audio player. The fixture gives each test its own World and gathers the
 * error lines it logs, so a refused call can be seen as a new entry in that list. Camera tests
 * place an object, change the screen size or projection and compare points converted between world
 * and screen. The effect and audio tests switch objects and components on and off and advance the
 * clock by stepping the world, then read the playing state, the playback time and the count of
 * starts. Settings that matter at activation have to be made while the object is still inactive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using test::VecNear;

namespace fs = std::filesystem;

// A world on the game's data with a fresh folder for user data.
class RenderComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = test::FreshFolder("render");
        world = std::make_unique<World>(WorldConfig{STEPSTONE_ASSET_DIR, folder});
        // The sink writes into the fixture through the captured pointer, so the fixture has to
        // outlive the world; TearDown resets the world first. Lines logged while the World is
        // being constructed come before this and are not collected.
        world->logSink = [this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        };
    }
    void TearDown() override {
        // The world goes before its folder, so its destruction never runs against a directory that
        // is already gone. The error_code form of remove_all keeps a failed cleanup from throwing
        // out of TearDown.
        world.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // An object whose components are configured before it first becomes active, as scene data does.
    template <class T>
    T* AddInactive(const char* name) {
        // The object is switched off before the component is added, so a flag such as playOnAwake
        // can still be changed before activation reads it. The caller has to activate the owner
        // itself.
        SceneObject* object = world->CreateObject(name);
        object->SetActive(false);
        return object->AddComponent<T>();
    }

    void Steps(int count, float seconds) {
        for (int i = 0; i < count; ++i) world->Step(seconds);
    }

    fs::path folder;
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
};

// Near the lens a surface thins away smoothly: none of it at the start, all from the end, no jump between.
TEST(NearLensFadeTest, RisesSmoothlyFromNothingToWhole) {
    // Covers both ends, the midpoint, where the fade is exactly half, and distances outside the
    // fading stretch, where it stays at 0 or 1.
    struct Case {
        float distance, fade;
    } cases[] = {
        {0, 0}, {NearFadeStart, 0}, {(NearFadeStart + NearFadeEnd) / 2, 0.5f}, {NearFadeEnd, 1}, {50, 1}};
    for (const Case& c : cases) EXPECT_NEAR(NearLensFade(c.distance), c.fade, 1e-5f) << c.distance;
    float last = 0;
    // Since last begins at 0, the first sample must also be close to 0. A rise below 0.05 for each
    // 0.05 of distance means the curve is never steeper than 1 per unit.
    for (float d = NearFadeStart; d <= NearFadeEnd; d += 0.05f) {
        const float fade = NearLensFade(d);
        EXPECT_GE(fade, last) << d;
        EXPECT_LT(fade - last, 0.05f) << "no step at " << d;
        last = fade;
    }
}

// --- Camera ------------------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, CameraConvertsThroughItsObjectPlacement) {
    SceneObject* object = world->CreateObject("Camera");
    object->SetLocalPosition({1, 2, -10});
    object->SetEulerAngles({10, 30, 0});
    Camera* camera = object->AddComponent<Camera>();

    // A point straight ahead falls on the middle of the screen whatever the camera's turn, and
    // (360, 640) is the middle of a 720 by 1280 screen, the size used until a test sets another.
    // The third component is the depth along the view, here 7.
    const Vec3 ahead = object->Position() + object->Forward() * 7;
    EXPECT_TRUE(VecNear(camera->WorldToScreenPoint(ahead), {360, 640, 7}, 1e-3f));
    const Ray centre = camera->ScreenPointToRay({360, 640});
    // Rays begin on the near plane and not at the camera itself, so distances along them are
    // shorter than distances from the object.
    EXPECT_TRUE(VecNear(centre.origin, object->Position() + object->Forward() * camera->nearClip, 1e-4f));
    EXPECT_TRUE(VecNear(centre.direction, object->Forward(), 1e-5f));

    for (Vec3 point : {Vec3{3, 1, 4}, Vec3{-5, 6, 20}, Vec3{0, -3, 2}}) {
        const Vec3 screen = camera->WorldToScreenPoint(point);
        // The trip back works because the screen point keeps its depth in z; x and y alone would
        // give just a ray.
        EXPECT_TRUE(VecNear(camera->ScreenToWorldPoint(screen), point, 1e-3f));
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        // Walking the measured distance along the ray reaches the point only if the direction has
        // unit length and the ray really passes through it.
        EXPECT_TRUE(VecNear(ray.GetPoint(Distance(ray.origin, point)), point, 1e-3f));
    }
}

TEST_F(RenderComponentsTest, CameraFrustumFollowsTheScreenSizeAndFieldOfView) {
    Camera* camera = world->CreateObject("Camera")->AddComponent<Camera>();
    struct Case {
        int width, height;
        float fieldOfView;
        Vec3 world, screen;
    };
    // One unit ahead, the frustum's half height is tan(fov / 2) and its half width that times the aspect.
    const float tan30 = std::tan(30 * kDegToRad);
    // The first four points lie on an edge or corner of the view: 200x100 at 90 degrees has half
    // height 1 and half width 2, so x = 2 maps to 200. The last is at depth 2, where the half
    // width is 2 * tan30, so tan30 is halfway from the centre to the right edge: 300 * 0.75 = 225.
    for (Case c : std::vector<Case>{{200, 100, 90, {2, 0, 1}, {200, 50, 1}},
                                    {200, 100, 90, {0, -1, 1}, {100, 0, 1}},
                                    {100, 200, 90, {0.5f, 1, 1}, {100, 200, 1}},
                                    {100, 200, 60, {-0.5f * tan30, tan30, 1}, {0, 200, 1}},
                                    {300, 300, 60, {tan30, 0, 2}, {300 * 0.75f, 150, 2}}}) {
        // Both values change on a camera that already exists, so the projection has to be worked
        // out from the current ones and not kept from creation.
        world->screen = {c.width, c.height};
        camera->fieldOfView = c.fieldOfView;
        EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));
        EXPECT_TRUE(VecNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-3f))
            << c.width << "x" << c.height << " at " << c.fieldOfView << " degrees";
    }
}

TEST_F(RenderComponentsTest, CustomProjectionIsUsedUntilReset) {
    world->screen = {400, 200};
    Camera* camera = world->CreateObject("Camera")->AddComponent<Camera>();
    const Vec3 ahead{0, 0, 5};
    // Taken while the screen is 2:1; the later checks compare against this matrix after the screen
    // has become square.
    const Mat4 computed = camera->ProjectionMatrix();

    // A lens shift: clip x gains half of clip w, moving the whole image a quarter screen to the right.
    Mat4 shifted = computed;
    shifted.At(0, 2) += 0.5f;
    camera->SetProjectionMatrix(shifted);
    EXPECT_TRUE(camera->HasCustomProjection());
    world->screen = {200, 200};
    EXPECT_EQ(camera->ProjectionMatrix().At(0, 0), computed.At(0, 0)) << "a custom matrix ignores the aspect";
    const Vec3 screen = camera->WorldToScreenPoint(ahead);
    // The shift puts the point at 0.5 in the -1 to 1 range, so x = (0.5 + 1) / 2 * 200 = 150,
    // while y stays at the middle.
    EXPECT_TRUE(VecNear(screen, {150, 100, 5}, 1e-3f));
    EXPECT_TRUE(VecNear(camera->ScreenToWorldPoint(screen), ahead, 1e-3f));
    // The ray through the shifted centre points straight ahead, which shows that unprojecting uses
    // the custom matrix too.
    EXPECT_TRUE(VecNear(camera->ScreenPointToRay({150, 100}).direction, Vec3::Forward(), 1e-5f));

    camera->ResetProjectionMatrix();
    EXPECT_FALSE(camera->HasCustomProjection());
    EXPECT_TRUE(VecNear(camera->WorldToScreenPoint(ahead), {100, 100, 5}, 1e-3f));
    // This element is inversely proportional to the aspect, so going from 2:1 to 1:1 doubles it.
    EXPECT_FLOAT_EQ(camera->ProjectionMatrix().At(0, 0), 2 * computed.At(0, 0))
        << "back to the square screen";
}

// --- LineRenderer ------------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, LineRendererSettersKeepPositionsInRange) {
    LineRenderer* line = world->CreateObject("Line")->AddComponent<LineRenderer>();
    const std::vector<Vec3> points{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    line->SetPositions(points);
    ASSERT_EQ(line->PositionCount(), 3);

    line->SetPosition(1, {0, 5, 0});
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 0, 0}, {0, 5, 0}, {3, 0, 0}}));
    EXPECT_TRUE(errors.empty());
    // Valid indices are 0 to 2. The index equal to the count does not append, and a negative one
    // does not wrap; each attempt logs one error and leaves the points alone.
    line->SetPosition(3, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 0, 0}, {0, 5, 0}, {3, 0, 0}}));
    EXPECT_EQ(errors.size(), 2u);

    // Growing fills the new places with zero points and keeps the old ones; shrinking drops points
    // from the end. A negative count is taken as 0.
    line->SetPositionCount(5);
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 0, 0}, {0, 5, 0}, {3, 0, 0}, {}, {}}));
    line->SetPositionCount(2);
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 0, 0}, {0, 5, 0}}));
    line->SetPositionCount(-4);
    EXPECT_EQ(line->PositionCount(), 0);
    line->SetPositions({});
    EXPECT_EQ(line->PositionCount(), 0);
}

// --- ParticleEffect --------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, ParticleEffectPlaysOnAwakeAndWhenReenabled) {
    // Nothing is set here, so this relies on playOnAwake being on by default.
    ParticleEffect* effect = world->CreateObject("Sparks")->AddComponent<ParticleEffect>();
    world->Step(1.0f / 60);
    EXPECT_TRUE(effect->IsPlaying());
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());

    effect->Owner().SetActive(false);
    EXPECT_FALSE(effect->IsPlaying());
    // Stopping while inactive does not cancel the start that comes with reactivation: playOnAwake
    // decides again each time the object is switched on.
    effect->Stop();
    effect->Owner().SetActive(true);
    EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(RenderComponentsTest, ParticleEffectWithoutPlayOnAwakeWaitsForPlay) {
    ParticleEffect* effect = AddInactive<ParticleEffect>("Sparks");
    effect->playOnAwake = false;
    effect->Owner().SetActive(true);
    world->Step(1.0f / 60);
    EXPECT_FALSE(effect->IsPlaying());
    // Toggling the component itself must not start it either, as the flag holds for every enabling
    // and not just the first.
    effect->SetEnabled(false);
    effect->SetEnabled(true);
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
}

// --- AudioPlayer -------------------------------------------------------------------------------------

TEST_F(RenderComponentsTest, AudioPlayerClockFollowsPlayPauseAndStop) {
    AudioPlayer* player = world->CreateObject("Speaker")->AddComponent<AudioPlayer>();
    world->Step(0.25f);
    EXPECT_FALSE(player->IsPlaying()) << "playOnAwake is off by default";

    player->Play();
    // The serial rises with each Play, even one that restarts a sound already playing. Pause,
    // UnPause and Stop leave it alone, so a changed serial means a new start.
    EXPECT_EQ(player->playSerial, 1u);
    world->time.timeScale = 0;  // a paused game still hears its sounds out
    Steps(2, 0.25f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.5f);

    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    world->Step(0.25f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.5f);
    // UnPause carries on from the held 0.5, so one more quarter second gives 0.75; Play below goes
    // back to 0 instead.
    player->UnPause();
    world->Step(0.25f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.75f);

    player->Play();
    EXPECT_EQ(player->playSerial, 2u);
    EXPECT_EQ(player->PlaybackTime(), 0);
    world->Step(0.25f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PlaybackTime(), 0);
    world->Step(0.25f);
    EXPECT_EQ(player->PlaybackTime(), 0);
    EXPECT_EQ(player->playSerial, 2u);
}

TEST_F(RenderComponentsTest, AudioPlayerEndsOnlyKnownNonLoopingClips) {
    // A clip length of 0 stands for an unknown length. Pitch comes last with a default of 1, so
    // most rows can leave it out.
    struct Case {
        const char* name;
        bool loop;
        float clipLength;
        int steps;  // of a quarter second
        bool playing;
        float time;
        float pitch = 1;
    };
    // Playback time is steps * 0.25 * pitch: 3 steps at 2/3 give 0.5, and 2 steps at pitch 2 reach
    // the 1 second end. A finished clip reports time 0, while a looping one keeps the remainder, 5
    // * 0.25 - 1 = 0.25. Without a known length there is no end to stop at or wrap around.
    for (Case c : std::vector<Case>{{"unknown length plays on", false, 0, 12, true, 3},
                                    {"a higher pitch runs through sooner", false, 1, 3, true, 0.5f, 2.0f / 3},
                                    {"... and ends sooner", false, 1, 2, false, 0, 2},
                                    {"short of the end", false, 1, 3, true, 0.75f},
                                    {"reaching the end stops", false, 1, 4, false, 0},
                                    {"looping wraps around", true, 1, 5, true, 0.25f},
                                    {"looping unknown length plays on", true, 0, 6, true, 1.5f}}) {
        AudioPlayer* player = world->CreateObject(c.name)->AddComponent<AudioPlayer>();
        player->loop = c.loop;
        player->clipLength = c.clipLength;
        player->pitch = c.pitch;
        player->Play();
        Steps(c.steps, 0.25f);
        EXPECT_EQ(player->IsPlaying(), c.playing) << c.name;
        EXPECT_FLOAT_EQ(player->PlaybackTime(), c.time) << c.name;
    }
}

TEST_F(RenderComponentsTest, AudioPlayerPlaysOnAwakeAndStopsWhenDisabled) {
    AudioPlayer* player = AddInactive<AudioPlayer>("Music");
    player->playOnAwake = true;
    EXPECT_FALSE(player->IsPlaying());
    player->Owner().SetActive(true);
    world->Step(0.25f);
    EXPECT_TRUE(player->IsPlaying());
    // The start on activation counts as a Play, so the serial is already 1 here and 2 after the
    // component is enabled again.
    EXPECT_EQ(player->playSerial, 1u);

    player->SetEnabled(false);
    // Disabling stops the player instead of pausing it: the time returns to 0, and enabling it
    // again starts from the beginning because playOnAwake is set.
    EXPECT_FALSE(player->IsPlaying());
    world->Step(0.25f);
    EXPECT_EQ(player->PlaybackTime(), 0);
    player->SetEnabled(true);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->playSerial, 2u);
}

TEST_F(RenderComponentsTest, PlayAndStopAreCallableOperations) {
    const TypeRegistry& types = world->types;
    SceneObject* object = world->CreateObject("Effects");
    AudioPlayer* player = object->AddComponent<AudioPlayer>();
    ParticleEffect* effect = object->AddComponent<ParticleEffect>();
    // An effect plays on awake by default; stopping it first makes sure that the playing state
    // checked below comes from the call by name.
    effect->Stop();

    ASSERT_TRUE(types.Call(*player, "Play"));
    ASSERT_TRUE(types.Call(*effect, "Play"));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(effect->IsPlaying());
    ASSERT_TRUE(types.Call(*player, "Stop"));
    ASSERT_TRUE(types.Call(*effect, "Stop"));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(effect->IsPlaying());
}

}  // namespace
}  // namespace stepstone

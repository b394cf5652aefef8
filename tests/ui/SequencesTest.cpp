// The scripted sequences: the build-up orbit of the play camera, the first-run intro's walk and grab,
// and the two outros with the events their camera flights call.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanics/ambient/RotateAroundObject.h"
#include "mechanics/ambient/RotateAroundSelf.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "player/CameraIntro.h"
#include "player/CameraOutro.h"
#include "player/PlayerIntro.h"
#include "tests/MenuFixture.h"

namespace stepstone::test {
namespace {

// The camera's bearing around a point, in degrees about the vertical.
float Bearing(Vec3 camera, Vec3 pivot) {
    // The x difference goes first, so 0 degrees points along +z and 90 along +x. The result lies
    // between -180 and 180 and jumps at the far side of the circle, so two bearings have to be
    // compared through Turned and not by plain subtraction.
    return std::atan2(camera.x - pivot.x, camera.z - pivot.z) * kRadToDeg;
}
// The shortest signed turn between two bearings, from -180 up to but not including 180. Adding 540
// keeps fmod's argument positive for bearings out of atan2, as fmod would keep a minus sign. From
// 170 to -160: -330 + 540 = 210, less 180 gives 30. A turn beyond half a circle reads as a shorter
// one the other way, so the time measured must be short.
float Turned(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

class SequencesTest : public MenuSceneTest {
  protected:
    // Looked up on every call, so a test that loads another scene does not keep a reference to the
    // earlier scene's camera. The result is dereferenced unchecked: a scene with a main camera
    // must be open.
    SceneObject& Camera() { return world().MainCamera()->Owner(); }
};

TEST_F(SequencesTest, TheBuildUpOrbitTurnsThirtyDegreesASecondAtNormalSpeedOnly) {
    Launch();
    Open("PlayScene");
    game->Frames(1);
    CameraIntro* orbit = CameraIntro::Instance.Get();
    ASSERT_NE(orbit, nullptr);
    // The second measured below has to fall inside the build-up, since the orbit is switched off
    // when play begins.
    ASSERT_EQ(GameManager::Instance->gameState, GameState::Intro);
    const Vec3 pivot = CameraController::Instance->AimPoint();
    const Vec3 start = Camera().Position();
    const float distance = (start - pivot).Length();
    game->Seconds(1);
    EXPECT_NEAR(Turned(Bearing(start, pivot), Bearing(Camera().Position(), pivot)), 30, 1);
    // Constant distance alone would allow a path over a sphere; together with the constant height
    // below it leaves only a level circle.
    EXPECT_NEAR((Camera().Position() - pivot).Length(), distance, 1e-3) << "a circle about the target";
    EXPECT_NEAR(Camera().Position().y, start.y, 1e-3);

    GameManager::Instance->SpeedUpLevelBuild(true);
    const Vec3 sped = Camera().Position();
    game->Frames(1);
    // Both distances are taken to the same pose, one frame apart, so this proves the direction of
    // the move and not its speed.
    EXPECT_LT((Camera().Position() - orbit->currentPos).Length(), (sped - orbit->currentPos).Length())
        << "sped up, it eases back toward the pose it began with";
    // The loop leaves as soon as the orbit switches itself off. The limit of 60 frames keeps a
    // camera that never arrives from hanging the test; the check below fails instead.
    for (int i = 0; i < 60 && orbit->IsEnabled(); ++i) game->Frames(1);
    EXPECT_FALSE(orbit->IsEnabled()) << "and stops once back";
    EXPECT_LT((Camera().Position() - orbit->currentPos).Length(), CameraIntro::ReturnReach);
}

TEST_F(SequencesTest, TheOrbitEndsWhenPlayBegins) {
    Launch();
    Open("PlayScene");
    CameraIntro* orbit = CameraIntro::Instance.Get();
    ASSERT_NE(orbit, nullptr);
    // Waits up to 12 s at 60 frames a second. The assertion after it tells a build-up that
    // overruns from an orbit that outlasts it.
    for (int i = 0; i < 60 * 12 && GameManager::Instance->gameState != GameState::Playing; ++i)
        game->Frames(1);
    ASSERT_EQ(GameManager::Instance->gameState, GameState::Playing);
    EXPECT_FALSE(orbit->IsEnabled()) << "the build-up's end switches it off";
    // Taken after the orbit is off, so a later snap to another pose would show up in the second
    // that follows.
    const Vec3 placed = Camera().Position();
    game->Seconds(1);
    EXPECT_NEAR((Camera().Position() - placed).Length(), 0, 1e-3) << "the orbit camera holds the view";
}

class IntroTest : public SequencesTest {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use walker without
    // checking it.
    void SetUp() override {
        Launch();
        Open("IntroScene");
        walker = world().FindObjectOfType<PlayerIntro>();
        ASSERT_NE(walker, nullptr);
    }
    // Belongs to the world and is good only while IntroScene is loaded; the grab test no longer
    // touches it once the menu is up.
    PlayerIntro* walker = nullptr;
};

TEST_F(IntroTest, OnlyThePlayerStopTriggerStopsTheCharacter) {
    // The name starts with that of the real trigger, "PlayerStop", so a match on the beginning
    // alone would stop the walk here.
    SceneObject* other = world().CreateObject("PlayerStop2");
    other->AddComponent<BoxCollider>()->isTrigger = true;
    // The handler is called directly, so the test does not depend on the two bodies meeting.
    walker->OnTriggerEnter(*other);
    game->Seconds(1);
    EXPECT_TRUE(walker->agent->IsEnabled());
    EXPECT_GT(walker->agent->Velocity().Length(), 0.5f) << "still walking";
    EXPECT_FLOAT_EQ(walker->speed, 3);
}

// The grab routine's moments after the stop: the pull starts at speed 2.5, the slowing lasts about 1.7 s,
// then 0.5 s, 3.3 s, the last second of slowing, 7 s and 4 s until the menu.
TEST_F(IntroTest, TheGrabRoutineRunsToTheMenu) {
    // Runs until the agent is switched off, for 600 frames at most, so a missed trigger fails
    // below and does not loop on.
    int frames = 0;
    while (walker->agent->IsEnabled() && frames < 60 * 10) game->Frames(1), ++frames;
    ASSERT_FALSE(walker->agent->IsEnabled()) << "the stop trigger halts the walk";
    EXPECT_TRUE(walker->thisRigid->isKinematic);
    EXPECT_FALSE(world().Find("PlayerStop")->GetComponent<Collider>()->IsEnabled());
    RotateAroundSelf* spin = walker->objectToHold->GetComponentInChildren<RotateAroundSelf>();
    Animator* glow = world().Find("Relic/Glow")->GetComponent<Animator>();
    Animator* camera = world().MainCamera()->Owner().GetComponent<Animator>();
    ASSERT_TRUE(spin && glow && camera);

    // All later moments count from here. The helper only runs forward and a moment already past
    // costs no frames, so the times must be given in rising order.
    const double stopped = world().time.time;
    auto at = [&](double seconds) {
        while (world().time.time - stopped < seconds) game->Frames(1);
    };
    // Most events are held between two moments, one just before and one just after, so that both
    // an early and a late one fail. The pull has to begin between 0.25 and 0.4 s.
    at(0.25);
    EXPECT_FALSE(walker->hasGrabbed);
    EXPECT_TRUE(spin->IsEnabled());
    at(0.4);
    EXPECT_TRUE(walker->hasGrabbed) << "pulled in once the speed is down to 2.5";
    EXPECT_FALSE(spin->IsEnabled()) << "and it stops spinning";
    at(1.6);
    EXPECT_GT(walker->speed, 1);
    at(1.75);
    EXPECT_LE(walker->speed, 1);
    EXPECT_NEAR(walker->thisAnim->GetFloat("Speed"), walker->speed, 1e-6);
    // The slowing ends near 1.7 s and 0.5 s follow, which puts the glow at about 2.2 s, between
    // this moment and the next.
    at(2.1);
    EXPECT_TRUE(walker->hasGrabbed);
    EXPECT_FALSE(glow->IsEnabled());
    at(2.3);
    EXPECT_FALSE(walker->hasGrabbed);
    EXPECT_TRUE(glow->IsEnabled()) << "the held stone starts to glow";
    const Vec3 held = walker->objectToHold->Position();
    EXPECT_NEAR(held.z, PlayerIntro::HeldZ, 0.05);
    EXPECT_NEAR(held.y, walker->grabPosition->Position().y, 0.05);
    // 2.2 + 3.3 = 5.5 s for the camera's change of state.
    at(5.4);
    EXPECT_EQ(camera->CurrentStateName(), "Intro_1");
    at(5.6);
    EXPECT_EQ(camera->CurrentStateName(), "Intro_2");
    // The last second of slowing runs from 5.5 to 6.5 s. The check accepts a speed that has
    // stepped a little below zero.
    at(6.7);
    EXPECT_LE(walker->speed, 0);
    // 6.5 + 7 = 13.5 s, and 4 s more give 17.5 s for the menu, again with a check on either side.
    at(13.4);
    EXPECT_FALSE(walker->introAnim->IsEnabled());
    at(13.6);
    EXPECT_TRUE(walker->introAnim->IsEnabled());
    at(17.4);
    EXPECT_EQ(world().ActiveSceneName(), "IntroScene");
    at(17.7);
    EXPECT_EQ(world().ActiveSceneName(), "MenuScene") << "directly, without a fade";
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// Finishing the last level of chapter 3 plays the first outro back to the menu; the last level of
// chapter 4 plays the second, which ends circling over the outro screen.
TEST_F(SequencesTest, TheOutrosRunTheirCameraEvents) {
    struct Ending {
        int chapter;
        const char* scene;
        bool screen;
    } endings[] = {{3, "OutroScene", false}, {4, "OutroScene2", true}};
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.scene);
        Launch();
        Open();
        data->chapterCount = e.chapter;  // after the progress file was read
        // Standing at the last level of the chapter is what makes the save below lead to an outro
        // and not to a next level.
        data->levelCount = DataManager::LevelsPerChapter;
        data->SaveLevelData();
        game->Seconds(2.2f);
        // Fatal on purpose: the lines below dereference objects that are looked up by path in the
        // outro scene.
        ASSERT_EQ(world().ActiveSceneName(), e.scene);
        game->Frames(1);
        SceneObject& layer = *Object("TransitionLayer");
        Animator& model = *Object("OutroModel")->GetComponent<Animator>();
        EXPECT_EQ(layer.GetComponent<Animator>()->CurrentStateName(), "FadeIn");
        EXPECT_FALSE(model.IsEnabled());
        game->Seconds(2);
        EXPECT_FALSE(layer.ActiveSelf()) << "the layer is put away once faded";
        // The waits add up from the first look at the scene: the layer is gone by 2 s, the
        // character moves by 5.5 s and the screen is up by 9.8 s.
        game->Seconds(3.5f);
        EXPECT_TRUE(model.IsEnabled()) << "the character comes to life as the camera nears";
        EXPECT_FLOAT_EQ(model.GetFloat("Speed"), 0);
        EXPECT_EQ(Shown("OutroUI/Portrait"), false);
        game->Seconds(4.3f);
        EXPECT_EQ(Shown("OutroUI/Portrait"), e.screen);
        CameraOutro& flight = *world().FindObjectOfType<CameraOutro>();
        // Called by hand at about 9.8 s, well before the first outro's flight would end by itself
        // near 16 s, so the menu one frame later is the work of this call.
        flight.ChangeScene();  // does nothing in the second outro; the first goes at its own time
        flight.EnableUI();     // does nothing without an outro screen
        game->Frames(1);
        EXPECT_EQ(world().ActiveSceneName(), e.chapter == 3 ? "MenuScene" : "OutroScene2");
        if (e.chapter == 3) continue;

        game->Seconds(1);
        RotateAroundObject& circling = *Camera().GetComponent<RotateAroundObject>();
        EXPECT_TRUE(circling.IsEnabled());
        // The flight's animator must be off while the circling component moves the same camera.
        EXPECT_FALSE(Camera().GetComponent<Animator>()->IsEnabled());
        const Vec3 pivot = circling.transformToRotate->Position();
        const Vec3 before = Camera().Position();
        game->Seconds(2);
        // Two seconds at rotateSpeed degrees a second, sign included. Turned can measure this only
        // while the speed stays below 90.
        EXPECT_NEAR(Turned(Bearing(before, pivot), Bearing(Camera().Position(), pivot)),
                    2 * circling.rotateSpeed, 1);
        game->Seconds(20);
        EXPECT_EQ(world().ActiveSceneName(), "OutroScene2") << "the end of the game waits on its screen";
        EXPECT_TRUE(Shown("OutroUI/Portrait"));
        EXPECT_TRUE(game->errors.empty()) << game->errors.front();
    }
}

// The first outro left alone returns to the menu at the end of its flight.
TEST_F(SequencesTest, TheFirstOutroEndsInTheMenu) {
    Launch();
    Open("OutroScene");
    // This wait and the next check the scene at 15.8 and 16.2 s, which holds the end of the flight
    // to about 16 s.
    game->Seconds(15.8f);
    EXPECT_EQ(world().ActiveSceneName(), "OutroScene");
    game->Seconds(0.4f);
    EXPECT_EQ(world().ActiveSceneName(), "MenuScene");
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// The second outro started on its own, with no progress model loaded, still ends on its screen, whose
// Menu button leads back to the menu.
TEST(StandaloneOutroTest, TheSecondOutroStartedOnItsOwnHasAWayToTheMenu) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("OutroScene2")) << game.world.LastError();
    game.Seconds(10);
    // Pressing doubles as the check that the screen came up within the 10 s.
    ASSERT_TRUE(PressButton(game.world, "OutroUI/Portrait/Box/MenuButton")) << "the outro's screen is shown";
    game.Frames(2);
    EXPECT_EQ(game.world.ActiveSceneName(), "MenuScene");
}

}  // namespace
}  // namespace stepstone::test

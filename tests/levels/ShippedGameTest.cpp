// The game's own scenes: boot through to the menu, and leaving play for another scene.

#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "player/PlayerIntro.h"
#include "tests/GameFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

class ShippedGameTest : public ::testing::Test {
  protected:
    ShippedGameTest() : game(GameAssets(), FreshFolder("data")) {}
    GameWorld game;
};

TEST_F(ShippedGameTest, FirstLaunchBootsThroughTheIntroToTheMenu) {
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Seconds(1.1f);
    EXPECT_EQ(game.world.ActiveSceneName(), "IntroScene");
    ASSERT_TRUE(DataManager::Instance) << "the progress model survives the boot scene";

    // The character walks up to the crystal until the stop trigger halts it; from there the scene runs
    // its sequence and hands over to the menu about 17.5 s later.
    PlayerIntro* walker = game.world.FindObjectOfType<PlayerIntro>();
    ASSERT_NE(walker, nullptr);
    const float startZ = walker->Owner().Position().z;
    int frames = 0;
    while (walker->agent->IsEnabled() && frames < 60 * 10) game.Frames(1), ++frames;
    ASSERT_FALSE(walker->agent->IsEnabled()) << "the character never reached the stop";
    EXPECT_GT(walker->Owner().Position().z, startZ + 5) << "it walked the stones to the crystal";
    Animator& camera = *game.world.MainCamera()->Owner().GetComponent<Animator>();
    Animator& finale = *game.world.Find("Finale")->GetComponent<Animator>();
    game.Seconds(6);
    EXPECT_EQ(camera.CurrentStateName(), "Intro_2") << "the camera moves on once the crystal is held";
    EXPECT_FALSE(finale.IsEnabled());
    game.Seconds(8);
    EXPECT_TRUE(finale.IsEnabled()) << "the stair rises before the menu";
    EXPECT_EQ(game.world.ActiveSceneName(), "IntroScene");
    game.Seconds(4);
    EXPECT_EQ(game.world.ActiveSceneName(), "MenuScene");
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// After its first seconds the intro offers a skip straight to the menu.
TEST_F(ShippedGameTest, TheIntroCanBeSkippedAfterItsFirstSeconds) {
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Seconds(1.1f);
    ASSERT_EQ(game.world.ActiveSceneName(), "IntroScene");
    EXPECT_FALSE(PressButton(game.world, "SkipButton")) << "not at once";
    game.Seconds(PlayerIntro::SkipDelay);
    ASSERT_TRUE(PressButton(game.world, "SkipButton"));
    game.Frames(2);
    EXPECT_EQ(game.world.ActiveSceneName(), "MenuScene");
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// The play scene has a HUD: the change hides its gameplay panel, then fades and loads like anywhere else.
TEST_F(ShippedGameTest, ChangeLevelFromPlayHidesTheHud) {
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    for (float timeScale : {1.0f, 10.0f}) {
        ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
        game.Frames(1);
        ASSERT_TRUE(GameplayUI::Instance);
        SceneObject* panel = GameplayUI::Instance->gameplayPanel.Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->ActiveSelf());
        game.world.time.timeScale = timeScale;
        GameManager::Instance->ChangeLevel("MenuScene");
        EXPECT_FALSE(panel->ActiveSelf());
        game.Seconds(1.9f / timeScale);
        EXPECT_EQ(game.world.ActiveSceneName(), "PlayScene") << "time scale " << timeScale;
        game.Seconds(0.2f / timeScale);
        EXPECT_EQ(game.world.ActiveSceneName(), "MenuScene") << "time scale " << timeScale;
        game.world.time.timeScale = 1;
    }
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// The camera button's way back from the character sets the level distance; the level must open at the
// same distance, or the view the player returns to is not the one the level began with.
TEST_F(ShippedGameTest, PlayOpensAtTheLevelViewsDistance) {
    ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
    game.Frames(1);
    const auto* orbit = game.world.FindObjectOfType<CameraController>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_FLOAT_EQ(orbit->distance, orbit->LevelViewDistance());
}

}  // namespace
}  // namespace stepstone::test

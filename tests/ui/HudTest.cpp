// Where the player is and when they made it: the title card over the build-up, the level line in the
// pause panel and the success banner at the exit; and the dragged block's picture, which keeps to the
// screen and clear of the prompts.

#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/projectiles/CannonBullet.h"
#include "mechanics/projectiles/CrossbowArrow.h"
#include "mechanics/traps/Bomb.h"
#include "mechanics/traps/Hammer.h"
#include "mechanics/traps/Spikes.h"
#include "mechanics/traps/Swiper.h"
#include "platform/animation/Animator.h"
#include "platform/ui/UI.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"
#include "tests/PlaySceneFixture.h"
#include "ui/LevelTitle.h"

namespace stepstone::test {
namespace {

TEST(HudTest, NamesTheLevelWhileItRisesAndCelebratesItsExit) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 1, 4));
    game.Frames(2);
    const LevelTitle* title = game.world.FindObjectOfType<LevelTitle>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->titleCard && title->levelText && title->chapterText && title->pauseLevelText &&
                title->successBanner);
    EXPECT_EQ(GameManager::Instance->gameState, GameState::Intro);
    EXPECT_TRUE(title->titleCard->ActiveInHierarchy());
    EXPECT_EQ(game.world.strings.Resolve(title->levelText->text), "Chapter 1 \u00B7 Level 4");
    EXPECT_EQ(game.world.strings.Resolve(title->chapterText->text), "The Beginning");
    EXPECT_EQ(game.world.strings.Resolve(title->pauseLevelText->text), "Chapter 1 \u00B7 Level 4");
    EXPECT_FALSE(title->successBanner->ActiveInHierarchy());

    ASSERT_TRUE(RunUntilPlaying(game));
    game.Seconds(LevelTitle::ShortestShow);
    EXPECT_FALSE(title->titleCard->ActiveInHierarchy()) << "the card leaves once the level is in play";

    GameManager::Instance->FinishLevel();
    game.Frames(1);
    EXPECT_TRUE(title->successBanner->ActiveInHierarchy());
    EXPECT_NE(game.world.Find("FinishBurst"), nullptr);
    game.Frames(1);
    const Animator* moves = game.world.FindWithTag("Player")->GetComponentInChildren<Animator>();
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->CurrentStateName(), "Cheer") << "the character celebrates";
}

// A loss names its cause in a banner, from the moment the character is hit until the level reloads.
TEST(HudTest, ALossShowsItsCauseUntilTheLevelReloads) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 4, 2));
    game.Frames(2);
    ASSERT_TRUE(RunUntilPlaying(game));
    const LevelTitle* title = game.world.FindObjectOfType<LevelTitle>();
    ASSERT_TRUE(title && title->lossBanner && title->lossText);
    EXPECT_FALSE(title->lossBanner->ActiveInHierarchy());
    GameManager::Instance->LoseLevel(Hammer::LossCause);
    game.Frames(1);
    EXPECT_TRUE(title->lossBanner->ActiveInHierarchy());
    EXPECT_EQ(game.world.strings.Resolve(title->lossText->text), "Hit by the hammer");
    game.Seconds(4.5f);
    EXPECT_TRUE(title->lossBanner->ActiveInHierarchy()) << "still shown as the screen fades";
}

// Every hazard's cause has its own line; a cause without one still says what it was.
TEST(HudTest, EveryLossCauseHasItsLine) {
    const std::pair<const char*, const char*> lines[] = {
        {LaserManager::LossCause, "Caught by the beam"},   {Hammer::LossCause, "Hit by the hammer"},
        {Swiper::LossCause, "Swept off by the swiper"},    {Spikes::LossCause, "Caught on the spikes"},
        {Bomb::LossCause, "Caught in the blast"},          {CrossbowArrow::LossCause, "Hit by an arrow"},
        {CannonBullet::LossCause, "Hit by a cannon ball"}, {"a falling rock", "Lost to a falling rock"},
    };
    GameWorld game(GameAssets(), FreshFolder("data"));
    for (const auto& [cause, line] : lines)
        EXPECT_EQ(game.world.strings.Resolve(LevelTitle::LossLine(cause)), line) << cause;
}

TEST(HudTest, ChapterNamesOutsideTheListAreEmpty) {
    LevelTitle title;
    title.chapterNames = {"The Beginning", "Night Mystery"};
    EXPECT_EQ(title.ChapterName(2), "Night Mystery");
    EXPECT_EQ(title.ChapterName(0), "");
    EXPECT_EQ(title.ChapterName(3), "");
}

// The screens laid over play or the menu hide what is behind them completely.
TEST(HudTest, FullScreenPanelsAreOpaque) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    for (const char* screen : {"UI/SettingsPortrait", "UI/SettingsLandscape", "UI/GamesServiceScreen"}) {
        SceneObject* made = game.world.Instantiate(screen);
        ASSERT_NE(made, nullptr) << screen;
        const Panel* panel = made->GetComponent<Panel>();
        ASSERT_NE(panel, nullptr) << screen;
        EXPECT_EQ(panel->color.a, 1) << screen;
    }
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Level 3 opens with its drag prompt showing; the picture, at its full size, stays inside every window
// shape and off the prompt.
TEST(HudTest, TheBlockPictureKeepsInsideTheScreenAndOffThePrompts) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 1, 3));
    SceneObject* picture = game.world.FindWithTag("TextureImage");  // before a block puts it away
    game.Frames(2);
    SceneObject* prompt = game.world.Find("Prompt Drag");
    ASSERT_TRUE(picture && prompt);
    picture->GetComponent<UIRect>()->size = {240, 240};  // as its animation shows it
    const struct { int width, height; } shapes[] = {{450, 800}, {800, 450}, {320, 900}, {1920, 1080}};
    for (const auto shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        const ScreenRect r = ScreenRectOf(*picture);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(shape.width) &&
                    r.y + r.height <= static_cast<float>(shape.height));
        EXPECT_FALSE(Overlap(r, ScreenRectOf(*prompt)));
    }
}

// The context buttons sit below the prompts' band and clear of the dragged block's picture, in every
// window shape.
TEST(HudTest, TheContextButtonsKeepClearOfThePromptsAndThePicture) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 3, 1));
    SceneObject* picture = game.world.FindWithTag("TextureImage");
    game.Frames(2);
    SceneObject* prompt = game.world.Find("Prompt Carry");
    SceneObject* buttons = game.world.Find("GameplayHUD/GameplayPanel/ContextButtons");
    ASSERT_TRUE(picture && prompt && buttons);
    picture->GetComponent<UIRect>()->size = {240, 240};  // as its animation shows it
    const struct {
        int width, height;
    } shapes[] = {{450, 800}, {1280, 720}, {320, 480}, {480, 320}, {1920, 1080}, {1080, 2400}};
    for (const auto shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        const ScreenRect r = ScreenRectOf(*buttons);
        EXPECT_GE(r.y, 0);
        EXPECT_FALSE(Overlap(r, ScreenRectOf(*prompt))) << "under the prompt";
        EXPECT_FALSE(Overlap(r, ScreenRectOf(*picture))) << "under the picture";
    }
}

// Undo sits in the bottom corner, under the band the level is framed above, clear of every other control
// of the in-play panel and of the prompts, in every window shape of either orientation.
TEST(HudTest, UndoKeepsClearOfThePuzzleThePromptsAndTheOtherButtons) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 3, 1));
    SceneObject* picture = game.world.FindWithTag("TextureImage");
    game.Frames(2);
    SceneObject* prompt = game.world.Find("Prompt Carry");
    SceneObject* panel = game.world.Find("GameplayHUD/GameplayPanel");
    ASSERT_TRUE(picture && prompt && panel);
    SceneObject* undo = panel->FindChild("UndoButton");
    ASSERT_NE(undo, nullptr);
    picture->GetComponent<UIRect>()->size = {240, 240};
    std::vector<const SceneObject*> others = {prompt, picture};
    for (const SceneObject* child : panel->Children())
        if (child != undo) others.push_back(child);
    if (SceneObject* zoom = panel->FindChild("CameraButton/ZoomButton")) others.push_back(zoom);
    const struct {
        int width, height;
    } shapes[] = {{320, 480},  {480, 320},   {450, 800},   {800, 450}, {720, 1280},
                  {1280, 720}, {1080, 1920}, {1920, 1080}, {320, 900}, {1500, 500}};
    for (const auto shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        const ScreenRect r = ScreenRectOf(*undo);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(shape.width));
        EXPECT_LE(r.y + r.height, CameraController::HudBottom * UIScale(game.world.screen))
            << "over the level";
        for (const SceneObject* other : others) {
            if (other->name == "SpeedUpButton") continue;  // gone once play begins, before Undo is offered
            EXPECT_FALSE(Overlap(r, ScreenRectOf(*other))) << "under " << other->name;
        }
    }
}

// The hint's line sits below the key counter, clear of the buttons beside it, and the pause panel with
// its Hint button stays whole on the screen, in every window shape of either orientation.
TEST(HudTest, TheHintLineAndThePausePanelFitEveryWindow) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, 2, 1));
    game.Frames(2);
    SceneObject* hud = game.world.Find("GameplayHUD");
    ASSERT_NE(hud, nullptr);
    SceneObject* panel = hud->FindChild("GameplayPanel");
    SceneObject* line = hud->FindChild("GameplayPanel/HintLine");
    SceneObject* box = hud->FindChild("PausePanel/Box");
    ASSERT_TRUE(panel && line && box && box->FindChild("HintButton"));
    std::vector<const SceneObject*> others;
    for (const SceneObject* child : panel->Children())
        if (child != line && child->name != "ObjectHoldImage") others.push_back(child);
    if (SceneObject* zoom = panel->FindChild("CameraButton/ZoomButton")) others.push_back(zoom);
    const struct {
        int width, height;
    } shapes[] = {{320, 480}, {480, 320}, {450, 800}, {800, 450}, {1280, 720}, {1920, 1080}, {1500, 500}};
    for (const auto shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        const ScreenRect r = ScreenRectOf(*line);
        for (const SceneObject* other : others)
            EXPECT_FALSE(Overlap(r, ScreenRectOf(*other))) << "under " << other->name;
        const ScreenRect b = ScreenRectOf(*box);
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= static_cast<float>(shape.width) &&
                    b.y + b.height <= static_cast<float>(shape.height));
    }
}

}  // namespace
}  // namespace stepstone::test

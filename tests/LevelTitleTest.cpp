// Where the player is and when they made it: the title card over the build-up, the level line in the
// pause panel and the success banner at the exit.

#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/ui/UI.h"
#include "tests/GameFixture.h"
#include "ui/LevelTitle.h"

namespace stepstone::test {
namespace {

TEST(LevelTitleTest, NamesTheLevelWhileItRisesAndCelebratesItsExit) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    // InitScene supplies the DataManager whose counts are set below; it has to survive the load of
    // PlayScene for the title to show them.
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    DataManager::Instance->chapterCount = 1;
    DataManager::Instance->levelCount = 4;
    ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
    game.Frames(2);
    const LevelTitle* title = game.world.FindObjectOfType<LevelTitle>();
    ASSERT_NE(title, nullptr);
    // These parts are dereferenced below, so an unassigned one has to end the test here.
    ASSERT_TRUE(title->titleCard && title->levelText && title->chapterText && title->pauseLevelText &&
                title->successBanner);
    EXPECT_EQ(GameManager::Instance->gameState, GameState::Intro);
    EXPECT_TRUE(title->titleCard->ActiveInHierarchy());
    EXPECT_EQ(title->levelText->text, "Chapter 1 \u00B7 Level 4");
    EXPECT_EQ(title->chapterText->text, "The Beginning");
    EXPECT_EQ(title->pauseLevelText->text, "Chapter 1 \u00B7 Level 4");
    EXPECT_FALSE(title->successBanner->ActiveInHierarchy());

    // Waits frame by frame, for at most 3600 frames, which is a minute at 60 a second. The
    // assertion after the loop tells arrival from running out of frames.
    for (int frames = 0; GameManager::Instance->gameState != GameState::Playing && frames < 60 * 60; ++frames)
        game.Frames(1);
    ASSERT_EQ(GameManager::Instance->gameState, GameState::Playing);
    // Waiting the whole ShortestShow from the start of play is enough, however much of it the
    // build-up has already used.
    game.Seconds(LevelTitle::ShortestShow);
    EXPECT_FALSE(title->titleCard->ActiveInHierarchy()) << "the card leaves once the level is in play";

    // The level is finished directly, without walking to the exit; one frame lets the title react
    // to the new state.
    GameManager::Instance->FinishLevel();
    game.Frames(1);
    EXPECT_TRUE(title->successBanner->ActiveInHierarchy());
    EXPECT_NE(game.world.Find("FinishBurst"), nullptr);
}

TEST(LevelTitleTest, ChapterNamesOutsideTheListAreEmpty) {
    // No world is needed, since the lookup uses just the list of names.
    LevelTitle title;
    title.chapterNames = {"The Beginning", "Night Mystery"};
    EXPECT_EQ(title.ChapterName(2), "Night Mystery");
    // Chapters count from 1, so chapter 2 reads the second name, and 0 and 3 lie just outside a
    // list of two.
    EXPECT_EQ(title.ChapterName(0), "");
    EXPECT_EQ(title.ChapterName(3), "");
}

}  // namespace
}  // namespace stepstone::test

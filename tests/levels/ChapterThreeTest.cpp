// Chapter 3 as shipped: every level's recorded solution reaches its exit through the whole game, the same
// way every time; the rush player's attempt and every way past a point of no return do not; and
// finishing chapter 2's last level leads into chapter 3's first, built and lit for its chapter.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/GameFixture.h"
#include "tests/LevelReplay.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

constexpr int kChapter = 3;

class ChapterThreeSolution : public ::testing::TestWithParam<int> {};

TEST_P(ChapterThreeSolution, ReachesTheExitTheSameWayEveryTime) {
    ExpectSolutionFinishesTheSameWayTwice(kChapter, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterThreeSolution, ::testing::Range(1, 11), LevelName);

class ChapterThreeAttempt : public ::testing::TestWithParam<int> {};

// The rush player's play (head for the key, take whatever brings it closer) never reaches the exit, and
// fails for its own reason, not for a broken file; the first two levels introduce their piece safely, and
// where the rush finishes there is no attempt to show.
TEST_P(ChapterThreeAttempt, TheRushPlayerDoesNotFinish) {
    const fs::path file = ShippedLevelFile(kChapter, GetParam(), ".attempt");
    if (GetParam() < 3 && !fs::exists(file)) GTEST_SKIP() << "the rush player finishes this introduction";
    Solution attempt;
    std::string error;
    ASSERT_TRUE(attempt.Load(file, &error)) << error;
    EXPECT_EQ(attempt.chapter, kChapter);
    EXPECT_EQ(attempt.level, GetParam());
    ExpectUnfinished(ExpectAttemptFails(kChapter, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterThreeAttempt, ::testing::Range(1, 11), LevelName);

// Level 1 teaches through its receptacle: filling the dish swaps the carrying prompt for the key's.
TEST(ChapterThreeTest, FillingTheFirstDishMovesThePromptsOn) {
    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(kChapter, 1, ".solution"), &error)) << error;
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    Replay replay(game.world, solution);
    HeadlessLoop loop(game.world);
    bool sawCarry = false;
    while (replay.Status() == ReplayStatus::Running) {
        loop.RunFrame(replay.NextFrameInput());
        replay.AfterFrame();
        sawCarry = sawCarry || game.world.Find("Prompt Carry");
    }
    ASSERT_EQ(replay.Status(), ReplayStatus::Finished) << replay.Outcome();
    EXPECT_TRUE(sawCarry);
    EXPECT_EQ(game.world.Find("Prompt Carry"), nullptr);
    EXPECT_NE(game.world.Find("Prompt Key"), nullptr);
}

// Chapter 2's last level, played as progress and finished through its own solution, advances the
// progress to chapter 3, level 1 and returns to the menu; the menu's play button then builds that level,
// in chapter 3's daylight, and it rises into play.
TEST(ChapterThreeTest, FinishingChapterTwoLeadsIntoChapterThreeLevelOne) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    HeadlessLoop loop(game.world);
    auto scene = [&] { return game.world.ActiveSceneName(); };
    ASSERT_TRUE(BootToMenu(game, loop));
    DataManager& data = *DataManager::Instance;
    data.chapterCount = 2;
    data.levelCount = DataManager::LevelsPerChapter;
    ASSERT_TRUE(PlayFromMenu(game, loop));

    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(2, DataManager::LevelsPerChapter, ".solution"), &error))
        << error;
    Replay replay(game.world, solution, ReplayStart::InLevel);
    ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
    EXPECT_EQ(data.chapterCount, 3);
    EXPECT_EQ(data.levelCount, 1);
    ASSERT_TRUE(loop.RunUntil([&] { return scene() == "MenuScene"; }, 60 * 5))
        << "a finished chapter returns to the menu";

    ASSERT_TRUE(PlayFromMenu(game, loop));
    ASSERT_TRUE(loop.RunUntil(
        [&] { return GameManager::Instance && GameManager::Instance->gameState == GameState::Playing; },
        60 * 30));
    const LevelManager& level = *LevelManager::Instance;
    EXPECT_EQ(level.chapterCount, 3);
    EXPECT_EQ(level.levelCount, 1);
    ASSERT_TRUE(level.currentLevel);
    EXPECT_NE(level.currentLevel->FindChild("Features/Dish"), nullptr) << "chapter 3's own level 1";
    ASSERT_TRUE(level.directionalLight);
    EXPECT_FLOAT_EQ(level.directionalLight->intensity, 0.7f);
    EXPECT_FALSE(level.playerHeadLight && level.playerHeadLight->ActiveSelf()) << "day: no head light";
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

}  // namespace
}  // namespace stepstone::test

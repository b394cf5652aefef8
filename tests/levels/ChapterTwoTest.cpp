// Chapter 2 as shipped: every level's solution reaches its exit the same way every time, every level's
// failing attempt does not, a beam resting on the character ends its attempt through the death path, and
// finishing chapter 1 leads through the menu into chapter 2.

#include <gtest/gtest.h>

#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/ui/UI.h"
#include "tests/LevelReplay.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

constexpr int kChapter = 2;

class ChapterTwoSolution : public ::testing::TestWithParam<int> {};

TEST_P(ChapterTwoSolution, ReachesTheExitTheSameWayEveryTime) {
    ExpectSolutionFinishesTheSameWayTwice(kChapter, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterTwoSolution, ::testing::Range(1, 11), LevelName);

// The obvious shortcut fails: where it waits in a beam, the beam kills through the real death path and
// the level begins again; elsewhere the exit stays out of reach.
class ChapterTwoAttempt : public ::testing::TestWithParam<int> {};

TEST_P(ChapterTwoAttempt, FailsAndSaysWhy) {
    const int level = GetParam();
    const ReplayRun attempt = ExpectAttemptFails(kChapter, level);
    if (level == 1 || level == 2 || level == 9 || level == 10)
        ExpectLostTo(attempt, "a laser beam");
    else
        ExpectUnfinished(attempt);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterTwoAttempt, ::testing::Range(1, 11), LevelName);

TEST(ChapterTwoTest, EveryLevelShipsWithASolutionAndAnAttemptNamingIt) {
    for (int level = 1; level <= DataManager::LevelsPerChapter; ++level)
        for (const char* kind : {".solution", ".attempt"}) {
            SCOPED_TRACE(std::to_string(level) + kind);
            Solution solution;
            std::string error;
            ASSERT_TRUE(solution.Load(ShippedLevelFile(kChapter, level, kind), &error)) << error;
            EXPECT_EQ(solution.chapter, kChapter);
            EXPECT_EQ(solution.level, level);
        }
}

// A player on the last level of chapter 1 finishes it, lands in the menu, and Play builds chapter 2's
// first level and brings it into play.
TEST(ChapterTwoTest, FinishingChapterOneLeadsThroughTheMenuIntoChapterTwo) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    HeadlessLoop loop(game.world);
    auto scene = [&] { return game.world.ActiveSceneName(); };
    ASSERT_TRUE(BootToMenu(game, loop));
    DataManager::Instance->chapterCount = 1;
    DataManager::Instance->levelCount = DataManager::LevelsPerChapter;
    ASSERT_TRUE(PlayFromMenu(game, loop));
    loop.RunFrames(1);
    ASSERT_EQ(LevelManager::Instance->levelCount, DataManager::LevelsPerChapter);

    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(1, 10, ".solution"), &error)) << error;
    Replay replay(game.world, solution, ReplayStart::InLevel);
    ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
    EXPECT_EQ(DataManager::Instance->chapterCount, 2);
    EXPECT_EQ(DataManager::Instance->levelCount, 1);

    ASSERT_TRUE(loop.RunUntil([&] { return scene() == "MenuScene"; }, 60 * 10))
        << "a finished chapter returns to the menu";
    ASSERT_TRUE(
        loop.RunUntil([&] { return game.world.Find("MenuUI/MenuPanel/PlayButton") != nullptr; }, 60 * 10))
        << "the menu comes back once the carousel has revealed chapter 2";
    ASSERT_TRUE(PlayFromMenu(game, loop));
    loop.RunFrames(1);
    EXPECT_EQ(LevelManager::Instance->chapterCount, 2);
    EXPECT_EQ(LevelManager::Instance->levelCount, 1);
    ASSERT_TRUE(loop.RunUntil(
        [&] { return GameManager::Instance && GameManager::Instance->gameState == GameState::Playing; },
        60 * 20))
        << "chapter 2 level 1 comes into play";
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

}  // namespace
}  // namespace stepstone::test

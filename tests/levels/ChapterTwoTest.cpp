// Chapter 2 as shipped: every level's solution reaches its exit the same way every time, the rush player's
// play and every way past a point of no return do not, a beam resting on the character ends a play through
// the death path, and finishing chapter 1 leads through the menu into chapter 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// From level 3 on, the rush player's play (head for the nearest key, take whatever brings it closer) is
// stuck short of the exit.
class ChapterTwoAttempt : public ::testing::TestWithParam<int> {};

TEST_P(ChapterTwoAttempt, TheRushPlayerDoesNotFinish) {
    ExpectUnfinished(ExpectAttemptFails(kChapter, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterTwoAttempt, ::testing::Range(3, 11), LevelName);

// Walking through a beam is safe; standing in it past its dwell is not. On level 1 the character stops
// in the beam before the mirror, waits there, and the beam ends the play through the real death path.
TEST(ChapterTwoTest, WaitingInABeamKillsThroughTheDeathPath) {
    const std::filesystem::path file = FreshFolder("beam") / "wait-in-the-beam.solution";
    std::ofstream(file) << "level 2 1\nwait playing\ntap 2 0.5 2\nwait still\nwait 330\ntap 0 0.5 0\n"
                           "wait still\n";
    const ReplayRun run = Replayed(file, "beam");
    EXPECT_EQ(run.status, ReplayStatus::Failed) << run.outcome;
    ExpectLostTo(run, "a laser beam");
}

TEST(ChapterTwoTest, EveryLevelShipsWithASolutionNamingIt) {
    for (int level = 1; level <= DataManager::LevelsPerChapter; ++level) {
        SCOPED_TRACE(level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Load(ShippedLevelFile(kChapter, level, ".solution"), &error)) << error;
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

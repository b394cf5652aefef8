// Chapter 4 as shipped: every level's solution reaches its exit the same way every time, and every
// level's failing attempt does not: where it stops in a hazard's reach the hazard kills through the death
// path and the replay names it; elsewhere the exit stays out of reach.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SaveSystem.h"
#include "platform/ui/UI.h"
#include "tests/LevelReplay.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

constexpr int kChapter = 4;

class ChapterFourSolution : public ::testing::TestWithParam<int> {};

TEST_P(ChapterFourSolution, ReachesTheExitTheSameWayEveryTime) {
    ExpectSolutionFinishesTheSameWayTwice(kChapter, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterFourSolution, ::testing::Range(1, 11), LevelName);

// What kills each attempt, where the rush player stops in a hazard's reach; a level missing here keeps its
// exit out of reach instead.
const std::map<int, std::string> kKilledBy = {
    {3, "an arrow"},
    {6, "a hammer"},
    {8, "a hammer"},
    {10, "a hammer"},
};

class ChapterFourAttempt : public ::testing::TestWithParam<int> {};

// The first level introduces the lever safely: where the rush player finishes it there is no attempt.
TEST_P(ChapterFourAttempt, FailsAndSaysWhy) {
    if (GetParam() == 1 && !std::filesystem::exists(ShippedLevelFile(kChapter, 1, ".attempt")))
        GTEST_SKIP() << "the rush player finishes this introduction";
    const ReplayRun attempt = ExpectAttemptFails(kChapter, GetParam());
    if (const auto killer = kKilledBy.find(GetParam()); killer != kKilledBy.end())
        ExpectLostTo(attempt, killer->second);
    else
        ExpectUnfinished(attempt);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterFourAttempt, ::testing::Range(1, 11), LevelName);

// A player on the game's last level plays it from the menu to its exit: the closing sequence walks the
// character out, the progress moves on to chapter 5 and is on disk, and the game's closing scene follows.
TEST(ChapterFourTest, TheLastLevelsExitLeadsToTheClosingSceneWithChapterFiveStored) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    HeadlessLoop loop(game.world);
    auto scene = [&] { return game.world.ActiveSceneName(); };
    ASSERT_TRUE(BootToMenu(game, loop));
    DataManager::Instance->chapterCount = kChapter;
    DataManager::Instance->levelCount = DataManager::LevelsPerChapter;
    ASSERT_TRUE(PlayFromMenu(game, loop));
    loop.RunFrames(1);
    ASSERT_EQ(LevelManager::Instance->chapterCount, kChapter);
    ASSERT_EQ(LevelManager::Instance->levelCount, DataManager::LevelsPerChapter);

    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(kChapter, 10, ".solution"), &error)) << error;
    Replay replay(game.world, solution, ReplayStart::InLevel);
    ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
    EXPECT_EQ(DataManager::Instance->chapterCount, 5);
    EXPECT_EQ(DataManager::Instance->levelCount, 1);

    ASSERT_TRUE(loop.RunUntil([&] { return scene() == "OutroScene2"; }, 60 * 10))
        << "the last chapter's end leads to the closing scene, not " << scene();
    DataManager::Instance->chapterCount = 0;
    DataManager::Instance->levelCount = 0;
    ASSERT_TRUE(SaveSystem::Instance);
    SaveSystem::Instance->LoadLevelData();
    EXPECT_EQ(DataManager::Instance->chapterCount, 5) << "the progress is on disk";
    EXPECT_EQ(DataManager::Instance->levelCount, 1);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

}  // namespace
}  // namespace stepstone::test

// Chapter 1 as shipped: every level's recorded solution reaches its exit through the whole game, the same
// way every time, and a new player's first run goes from the boot through level 1 into level 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/Saver.h"
#include "game/Replay.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/core/Files.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "tests/GameFixture.h"
#include "tests/LevelReplay.h"
#include "tests/PlaySceneFixture.h"
#include "ui/MenuUI.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

constexpr int kChapter = 1;

fs::path SolutionFile(int level) {
    return ShippedLevelFile(kChapter, level, ".solution");
}

class ChapterOneSolution : public ::testing::TestWithParam<int> {};

TEST_P(ChapterOneSolution, ReachesTheExitTheSameWayEveryTime) {
    ExpectSolutionFinishesTheSameWayTwice(kChapter, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterOneSolution, ::testing::Range(1, 11), LevelName);

// From level 3 on, the rush player's play (head for the key, take whatever brings it closer) is stuck
// short of the exit.
class ChapterOneAttempt : public ::testing::TestWithParam<int> {};

TEST_P(ChapterOneAttempt, TheRushPlayerDoesNotFinish) {
    ExpectUnfinished(ExpectAttemptFails(kChapter, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterOneAttempt, ::testing::Range(3, 11), LevelName);

TEST(ChapterOneTest, AtLeastThreeOfTheLastFiveLevelsHaveAPointOfNoReturn) {
    int levels = 0;
    for (int level = 6; level <= DataManager::LevelsPerChapter; ++level)
        levels += fs::exists(ShippedLevelFile(kChapter, level, ".deadend"));
    EXPECT_GE(levels, 3);
}

TEST(ChapterOneTest, EveryLevelShipsWithASolutionNamingIt) {
    for (int level = 1; level <= DataManager::LevelsPerChapter; ++level) {
        SCOPED_TRACE(level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Load(SolutionFile(level), &error)) << error;
        EXPECT_EQ(solution.chapter, kChapter);
        EXPECT_EQ(solution.level, level);
    }
}

// The first levels teach with prompts: while the solution plays, each level's chain moves from its first
// prompt to its last, and no prompt is left once its goal is met: the last ones point at the key, so by
// the exit (key taken) none is showing.
TEST(ChapterOneTest, TutorialPromptsFollowTheSolutionAndLeaveOnceTheirGoalIsMet) {
    struct Case {
        int level;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{1, "Prompt Walk", "Prompt Key"}, Case{2, "Prompt Camera", "Prompt Zoom"},
                          Case{3, "Prompt Drag", "Prompt Drag"}}) {
        SCOPED_TRACE(c.level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Load(SolutionFile(c.level), &error)) << error;
        GameWorld game(GameAssets(), FreshFolder("data-" + std::to_string(c.level)));
        ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
        Replay replay(game.world, solution);
        HeadlessLoop loop(game.world);
        bool sawFirst = false, sawLast = false;
        while (replay.Status() == ReplayStatus::Running) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
            sawFirst = sawFirst || game.world.Find(c.first);
            sawLast = sawLast || game.world.Find(c.last);
        }
        ASSERT_EQ(replay.Status(), ReplayStatus::Finished) << replay.Outcome();
        EXPECT_TRUE(sawFirst) << c.first << " shows while the level starts";
        EXPECT_TRUE(sawLast) << c.last << " shows on the way";
        EXPECT_EQ(game.world.Find(c.first), nullptr) << c.first << " is gone by the exit";
        EXPECT_EQ(game.world.Find(c.last), nullptr) << c.last << " is gone once the key is taken";
    }
}

// The level total is saved data and may stand at the largest int already: it stays there, and the replay
// still sees the level finished.
TEST(ChapterOneTest, AReplayIsFinishedWithTheLevelTotalAtItsLargest) {
    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(SolutionFile(1), &error)) << error;
    const fs::path folder = FreshFolder("data");
    Saver level;
    level._levelCount = 1;
    level._chapterCount = 1;
    level._totalLevels = std::numeric_limits<int>::max();
    const std::vector<uint8_t> bytes = SerializeSaver(level);
    ASSERT_TRUE(WriteFileAtomic(folder / "LDPTEST.holt",
                                {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    GameWorld game(GameAssets(), folder);
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    Replay replay(game.world, solution);
    HeadlessLoop loop(game.world);
    EXPECT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
    EXPECT_EQ(DataManager::Instance->totalLevels, std::numeric_limits<int>::max());
}

// A solution that leads nowhere fails, and says where the character got to.
TEST(ChapterOneTest, ASolutionThatMissesTheExitFails) {
    Solution solution;
    std::string error;
    ASSERT_TRUE(
        solution.Parse("level 1 1\nwait playing\ntap 0 0.5 1\nwait still\n", "short.solution", &error));
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    Replay replay(game.world, solution);
    HeadlessLoop loop(game.world);
    EXPECT_EQ(loop.Run(replay), ReplayStatus::Failed);
    EXPECT_NE(replay.Outcome().find("short.solution: the solution ended, but the level was not finished"),
              std::string::npos)
        << replay.Outcome();
    EXPECT_NE(replay.Outcome().find("the character stands at (0.00, 0.50, "), std::string::npos)
        << replay.Outcome();
}

// A tap on the exit before the way is open brings the character as near as it gets; once the door has
// gone, the character walks on to the exit by itself, unless the player did something else meanwhile.
// Taps aimed past a leaving door reach what lies behind it.
TEST(ChapterOneTest, TheLastTapIsFollowedOnceTheDoorHasGone) {
    struct Case {
        const char* script;
        bool finished;
        Vec3 standsAt;  // where a run that does not finish leaves the character
    };
    const Case cases[] = {
        // the exit tapped first: the walk to the door takes the key on the way
        {"tap 2 0.5 5\nwait still\nwait 400\n", true, {}},
        // the exit tapped right after the key, through the door on its way up
        {"tap 2 0.5 3\nwait still\ntap 2 0.5 5\nwait still\nwait 400\n", true, {}},
        // the door's cell tapped right after the key: the character goes there and no further
        {"tap 2 0.5 3\nwait still\ntap 2 0.5 4\nwait still\nwait 400\n", false, {2, 0.5f, 4}},
        // another tap while the exit's is still on its way: it is the last one
        {"tap 2 0.5 5\nwait 30\ntap 0 0.5 1\nwait still\nwait 400\n", false, {0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Solution solution;
        std::string error;
        ASSERT_TRUE(
            solution.Parse(std::string("level 1 1\nwait playing\n") + c.script, "taps.solution", &error))
            << error;
        GameWorld game(GameAssets(), FreshFolder("data"));
        ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
        Replay replay(game.world, solution);
        HeadlessLoop loop(game.world);
        const ReplayStatus status = loop.Run(replay);
        EXPECT_EQ(status == ReplayStatus::Finished, c.finished) << replay.Outcome();
        if (!c.finished && PlayerController::Instance) {
            EXPECT_TRUE(VecNear(PlayerController::Instance->Owner().Position(), c.standsAt, 0.05f))
                << replay.Outcome();
        }
    }
}

// A loss is followed through the real death path to the level's reload, and its cause is reported; HUD
// controls are found by name and must be on screen, and a drag must press a block that moves.
TEST(ChapterOneTest, ALostLevelAndMissingControlsFailWithTheirReason) {
    struct Case {
        const char* script;
        bool hit;  // the character is hit once play begins
        const char* outcome;
    };
    const Case cases[] = {
        {"level 1 1\nwait playing\nwait 600\n", true,
         "the level was lost to a hit before its exit was reached"},
        {"level 1 1\nwait playing\npress NoSuchButton\n", false, "line 3: there is no button 'NoSuchButton'"},
        {"level 1 1\nwait playing\nslide NoSuchSlider 1\n", false,
         "line 3: there is no slider 'NoSuchSlider'"},
        {"level 1 1\nwait playing\ndrag 1 0 3 to 1 0 2\n", false,
         "line 3: the drag's press lands on 'Block 5', not on a block that moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Parse(c.script, "attempt", &error)) << error;
        GameWorld game(GameAssets(), FreshFolder("data"));
        ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
        Replay replay(game.world, solution);
        HeadlessLoop loop(game.world);
        int playing = 0;  // frames of play so far; the hit comes once the character has settled in
        while (replay.Status() == ReplayStatus::Running && loop.FramesRun() < 60 * 60) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
            if (GameManager::Instance && GameManager::Instance->gameState == GameState::Playing &&
                ++playing == 30 && c.hit)
                PlayerController::Instance->HitByCannon();
        }
        EXPECT_EQ(replay.Status(), ReplayStatus::Failed);
        EXPECT_NE(replay.Outcome().find(c.outcome), std::string::npos) << replay.Outcome();
        if (c.hit) {
            EXPECT_NE(replay.Outcome().find("; the level began again"), std::string::npos)
                << replay.Outcome();
        }
    }
}

TEST(ChapterOneTest, ANewPlayerGoesFromTheBootThroughLevelOneIntoLevelTwo) {
    const fs::path saves = FreshFolder("data");
    {
        GameWorld game(GameAssets(), saves);
        HeadlessLoop loop(game.world);
        ASSERT_TRUE(BootToMenu(game, loop));
        bool sawInfo = false;
        ASSERT_TRUE(PlayFromMenu(game, loop, &sawInfo));
        EXPECT_TRUE(sawInfo) << "a first visit opens the game's info";

        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Load(SolutionFile(1), &error)) << error;
        Replay replay(game.world, solution, ReplayStart::InLevel);
        ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
        EXPECT_EQ(DataManager::Instance->levelCount, 2);
        EXPECT_EQ(DataManager::Instance->chapterCount, 1);

        const LevelManager* first = LevelManager::Instance.Get();
        ASSERT_TRUE(loop.RunUntil(
            [&] { return LevelManager::Instance && LevelManager::Instance.Get() != first; }, 60 * 5))
            << "the play scene loads again for the next level";
        ASSERT_TRUE(loop.RunUntil(
            [&] { return GameManager::Instance && GameManager::Instance->gameState == GameState::Playing; },
            60 * 20));
        EXPECT_EQ(LevelManager::Instance->chapterCount, 1);
        EXPECT_EQ(LevelManager::Instance->levelCount, 2);
        EXPECT_TRUE(game.errors.empty()) << game.errors.front();
    }
    // The advancement is on disk: the next start continues with level 2.
    GameWorld later(GameAssets(), saves);
    ASSERT_TRUE(later.world.LoadSceneNow("InitScene"));
    later.Frames(2);
    ASSERT_TRUE(DataManager::Instance);
    EXPECT_EQ(DataManager::Instance->levelCount, 2);
}

}  // namespace
}  // namespace stepstone::test

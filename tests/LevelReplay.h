#pragma once
// A shipped level's solution or failing attempt played through the whole game from the boot, in a scratch
// data folder, with what came of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/Replay.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "player/PlayerController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {

struct ReplayRun {
    ReplayStatus status = ReplayStatus::Running;
    long frames = 0;
    std::string outcome;
    Vec3 characterAt;
    std::vector<std::string> errors;
};

inline ReplayRun Replayed(const std::filesystem::path& file, const std::string& run) {
    Solution solution;
    std::string error;
    EXPECT_TRUE(solution.Load(file, &error)) << error;
    GameWorld game(GameAssets(), FreshFolder("replay-" + file.stem().string() + "-" + run));
    EXPECT_TRUE(game.world.LoadSceneNow("InitScene"));
    Replay replay(game.world, solution);
    HeadlessLoop loop(game.world);
    ReplayRun result;
    result.status = loop.Run(replay);
    result.frames = replay.Frames();
    result.outcome = replay.Outcome();
    if (PlayerController::Instance) result.characterAt = PlayerController::Instance->Owner().Position();
    result.errors = game.errors;
    return result;
}

// Names a level's parameterised case "Level_N".
inline std::string LevelName(const ::testing::TestParamInfo<int>& level) {
    return "Level_" + std::to_string(level.param);
}

// The level's solution finishes, without errors, and a second run takes the same frames to the same spot.
inline void ExpectSolutionFinishesTheSameWayTwice(int chapter, int level) {
    const std::filesystem::path file = ShippedLevelFile(chapter, level, ".solution");
    const ReplayRun first = Replayed(file, "first");
    EXPECT_EQ(first.status, ReplayStatus::Finished) << first.outcome;
    EXPECT_TRUE(first.errors.empty()) << first.errors.front();
    const ReplayRun second = Replayed(file, "second");
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(second.frames, first.frames) << "the same input gives the same frames";
    EXPECT_TRUE(VecNear(second.characterAt, first.characterAt, 0));
}

// The level's failing attempt fails, and not for a broken file; what came of it, for the reason's checks.
inline ReplayRun ExpectAttemptFails(int chapter, int level) {
    ReplayRun attempt = Replayed(ShippedLevelFile(chapter, level, ".attempt"), "attempt");
    EXPECT_EQ(attempt.status, ReplayStatus::Failed) << attempt.outcome;
    EXPECT_TRUE(attempt.errors.empty()) << attempt.errors.front();
    return attempt;
}

// Lost to `killedBy` through the death path, which begins the level again.
inline void ExpectLostTo(const ReplayRun& attempt, const std::string& killedBy) {
    EXPECT_NE(attempt.outcome.find("the level was lost to " + killedBy + " before its exit was reached"),
              std::string::npos)
        << attempt.outcome;
    EXPECT_NE(attempt.outcome.find("; the level began again"), std::string::npos) << attempt.outcome;
}

// Played to its end with the exit still out of reach.
inline void ExpectUnfinished(const ReplayRun& attempt) {
    EXPECT_NE(attempt.outcome.find("the solution ended, but the level was not finished"), std::string::npos)
        << attempt.outcome;
}

}  // namespace stepstone::test

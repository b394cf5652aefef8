#pragma once
// Plays a shipped level's recorded solution (or failing attempt) through the whole game, from the boot
// scene, and reports how it ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Replay.h"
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

// `extension` is ".solution" or ".attempt"; `run` keeps the scratch folders of repeated runs apart.
inline ReplayRun ReplayedLevel(int chapter, int level, const std::string& extension, const std::string& run) {
    Solution solution;
    std::string error;
    EXPECT_TRUE(solution.Load(ShippedLevelFile(chapter, level, extension), &error)) << error;
    GameWorld game(GameAssets(), FreshFolder("replay-" + std::to_string(chapter) + "-" + std::to_string(level) +
                                             "-" + run));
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

}  // namespace stepstone::test

#pragma once
// A shipped level's solution or failing attempt played through the whole game from the boot, in a scratch
// data folder, with what came of it.

#include <filesystem>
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

}  // namespace stepstone::test

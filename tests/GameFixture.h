#pragma once
// A world with the game's own classes over a chosen assets folder, a fresh data folder and captured logs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Game.h"
#include "platform/World.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {

// The flow's own small scenes and levels (tests/data/flow).
inline std::filesystem::path FlowAssets() { return std::filesystem::path(STEPSTONE_TEST_DATA) / "flow"; }
// The game's shipped data.
inline std::filesystem::path GameAssets() { return STEPSTONE_ASSET_DIR; }

class GameWorld {
public:
    explicit GameWorld(std::filesystem::path assets, std::filesystem::path dataFolder)
        : world(WorldConfig{std::move(assets), std::move(dataFolder)}) {
        RegisterGameTypes(world.types);
        world.logSink = [this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : infos).emplace_back(line);
        };
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Real seconds at 60 frames per second.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Logged(std::string_view text) const {
        for (const std::string& l : infos)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    World world;
    std::vector<std::string> errors, infos;
};

class GameTest : public ::testing::Test {
protected:
    GameTest() : dataFolder(FreshFolder("data")), game(FlowAssets(), dataFolder) {}

    World& world() { return game.world; }

    std::filesystem::path dataFolder;
    GameWorld game;
};

}  // namespace stepstone::test

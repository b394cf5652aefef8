#pragma once
// What every benchmark stands on: the game's data, a scratch data folder of its own, and no log output.

#include <filesystem>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/core/Game.h"
#include "platform/core/World.h"

namespace stepstone {

// An empty folder under the temporary folder; what an earlier run left there is removed first.
inline std::filesystem::path BenchFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / "stepstone-bench" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class BenchWorld : public World {
  public:
    explicit BenchWorld(const char* dataFolderName)
        : World(WorldConfig{STEPSTONE_ASSET_DIR, BenchFolder(dataFolderName)}) {
        logSink = nullptr;
    }
};

// A shipped level built through the boot and the play scene and risen into play; false if it never was.
inline bool LevelInPlay(BenchWorld& world, int chapter, int level) {
    RegisterGameTypes(world.types);
    if (!world.LoadSceneNow("InitScene")) return false;
    world.Step(1.0f / 60);
    DataManager::Instance->chapterCount = chapter;
    DataManager::Instance->levelCount = level;
    if (!world.LoadSceneNow("PlayScene")) return false;
    for (int frames = 0; frames < 60 * 60; ++frames) {
        world.Step(1.0f / 60);
        if (GameManager::Instance && GameManager::Instance->gameState == GameState::Playing) return true;
    }
    return false;
}

}  // namespace stepstone

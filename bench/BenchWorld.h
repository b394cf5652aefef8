#pragma once
// What every benchmark stands on: the game's data, a scratch data folder of its own, and no log output.

#include <filesystem>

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

}  // namespace stepstone

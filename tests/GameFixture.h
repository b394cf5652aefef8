#pragma once
// A world with the game's own classes over a chosen assets folder, a fresh data folder and captured logs.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/SoundSO.h"
#include "flow/DataManager.h"
#include "flow/LevelManager.h"
#include "platform/core/Game.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {

// The flow's own small scenes and levels (tests/data/flow).
inline std::filesystem::path FlowAssets() {
    return std::filesystem::path(STEPSTONE_TEST_DATA) / "flow";
}
// The game's shipped data.
inline std::filesystem::path GameAssets() {
    return STEPSTONE_ASSET_DIR;
}

// A file of a shipped level: its template (".json") or its recorded solution (".solution").
inline std::filesystem::path ShippedLevelFile(int chapter, int level, const std::string& extension) {
    return GameAssets() / "resources" / (LevelManager::LevelPath(chapter, level) + extension);
}

// A shipped level that has a recorded solution, as a test parameter named "Chapter_C_Level_L".
struct Shipped {
    int chapter, level;
};

inline std::vector<Shipped> ShippedSolutions() {
    std::vector<Shipped> found;
    for (int chapter = 1; chapter <= 4; ++chapter)
        for (int level = 1; level <= DataManager::LevelsPerChapter; ++level)
            if (std::filesystem::exists(ShippedLevelFile(chapter, level, ".solution")))
                found.push_back({chapter, level});
    return found;
}

inline std::string ShippedName(const ::testing::TestParamInfo<Shipped>& shipped) {
    return "Chapter_" + std::to_string(shipped.param.chapter) + "_Level_" +
           std::to_string(shipped.param.level);
}

// A group of the audio manager's sound list whose clips are "<name>.ogg", so a test can play them by name.
inline Sounds SoundGroup(std::string group, std::initializer_list<const char*> names) {
    Sounds sounds{std::move(group), {}};
    for (const char* name : names) {
        SoundSO sound;
        sound.clipName = name;
        sound.clip = std::string(name) + ".ogg";
        sounds.sound.push_back(sound);
    }
    return sounds;
}

// Presses the button on the object at `path`, as a finger on it would; false when it is not there, not
// shown or not usable.
inline bool PressButton(const World& world, const std::string& path) {
    SceneObject* object = world.Find(path);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->Press();
}

// A captured world that knows the game's own classes.
class GameWorld : public CapturedWorld {
  public:
    GameWorld(std::filesystem::path assets, std::filesystem::path dataFolder)
        : CapturedWorld(std::move(assets), std::move(dataFolder)) {
        RegisterGameTypes(world.types);
    }
};

class GameTest : public ::testing::Test {
  protected:
    GameTest() : dataFolder(FreshFolder("data")), game(FlowAssets(), dataFolder) {}

    World& world() { return game.world; }

    std::filesystem::path dataFolder;
    GameWorld game;
};

}  // namespace stepstone::test

/*
 * Builds a single log line that leads from a component to its level data: the level's file, the
 * object's path, then the type and field.
 */
#include "mechanics/LevelDataError.h"

#include <string>

#include "flow/LevelManager.h"
#include "platform/core/World.h"

namespace stepstone {

void LogLevelDataError(const Component& component, std::string_view field, std::string_view what) {
    const LevelManager* level = LevelManager::Instance.Get();
    // Stays null without a level manager or a current level, and PathFrom then receives that null;
    // without a manager the file prefix is left out too.
    const SceneObject* top = level ? level->currentLevel.Get() : nullptr;
    std::string line = level ? "resources/" + LevelManager::LevelPath(level->chapterCount, level->levelCount) +
                                   ".json: "
                             : std::string();
    line += "object '" + component.Owner().PathFrom(top) + "': field '" + component.GetTypeName() + "." +
            std::string(field) + "': " + std::string(what);
    component.GetWorld().LogError(line);
}

}  // namespace stepstone

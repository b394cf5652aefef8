/*
 * Turns broken level data into logged errors that name the file or scene, the object and the
 * field. CheckLevelData passes each broken rule on to LevelDataError, which other code can also
 * call directly; neither changes the component.
 */
#include "mechanics/common/LevelDataError.h"

#include <string>

#include "flow/LevelManager.h"
#include "platform/core/World.h"

namespace stepstone {

// The file is the level being played; a piece outside a level names its scene.
void LevelDataError(const Component& component, std::string_view field, std::string_view what) {
    const SceneObject& object = component.Owner();
    const LevelManager* levels = LevelManager::Instance.Get();
    // The object must sit under the current level itself: with a level loaded, a piece elsewhere
    // in the scene is still reported by scene name.
    const bool inLevel = levels && levels->currentLevel && object.IsChildOf(levels->currentLevel.Get());
    World& world = component.GetWorld();
    const std::string file = inLevel
                                 ? LevelManager::LevelPath(levels->chapterCount, levels->levelCount) + ".json"
                                 : "scene " + world.ActiveSceneName();
    world.LogError(file + ": object '" + object.PathFrom() + "': field '" + component.GetTypeName() + "." +
                   std::string(field) + "': " + std::string(what));
}

// Looked up by tag at each call, so the answer follows what the world holds at that moment.
bool LevelChangesGround(const World& world) {
    return world.FindWithTag("MoveableGround") || world.FindWithTag("Detonator");
}

void CheckLevelData(Component& component) {
    component.GetWorld().types.CheckRules(component, [&](std::string_view field, const std::string& what) {
        LevelDataError(component, field, what);
    });
}

}  // namespace stepstone

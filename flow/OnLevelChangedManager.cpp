/*
 * Polls the active scene's name and runs the registered callbacks when it differs from the name
 * last reported. AddCallback and RemoveCallback edit the list that Update walks, and updateTimer
 * spaces the checks in game time.
 */
#include "flow/OnLevelChangedManager.h"

#include "platform/core/World.h"

namespace stepstone {

void OnLevelChangedManager::Reflect(ClassBuilder<OnLevelChangedManager>& c) {
    c.Field("currentScene", &OnLevelChangedManager::currentScene);
    c.Field("sceneName", &OnLevelChangedManager::sceneName);
    c.Field("updateTimer", &OnLevelChangedManager::updateTimer);
}

void OnLevelChangedManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

int OnLevelChangedManager::AddCallback(OnSceneChanged callback) {
    OnSceneChangedCallback.push_back({nextId_, std::move(callback)});
    // Ids start at 1 and are not reused after a removal.
    return nextId_++;
}

void OnLevelChangedManager::RemoveCallback(int id) {
    std::erase_if(OnSceneChangedCallback, [id](const Callback& c) { return c.id == id; });
}

void OnLevelChangedManager::Update() {
    updateTimer += GetWorld().time.deltaTime;
    if (updateTimer <= 1) return;
    currentScene = GetWorld().ActiveSceneName();
    if (currentScene != sceneName) isSceneChanged = true;
    if (isSceneChanged) {
        sceneName = currentScene;
        isSceneChanged = false;
        // A callback may register or remove callbacks; call a copy of the list as it stood.
        const std::vector<Callback> callbacks = OnSceneChangedCallback;
        // A callback removed during this loop still gets its turn, and one added waits for the
        // next change.
        for (const Callback& c : callbacks)
            if (c.call) c.call();
    }
    updateTimer = 0;
}

}  // namespace stepstone

#pragma once
// Notices, about once a second of game time, that the active scene has changed and tells whoever asked.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class OnLevelChangedManager final : public Behaviour {
    STEPSTONE_COMPONENT(OnLevelChangedManager)
  public:
    // A registered callback; the owner keeps the id to remove it again.
    using OnSceneChanged = std::function<void()>;
    struct Callback {
        int id = 0;
        OnSceneChanged call;
    };

    static inline Ref<OnLevelChangedManager> Instance;
    static void Reflect(ClassBuilder<OnLevelChangedManager>& c);

    std::vector<Callback> OnSceneChangedCallback;  // called in the order of registration
    std::string currentScene;
    std::string sceneName;
    bool isSceneChanged = false;
    float updateTimer = 0;

    int AddCallback(OnSceneChanged callback);
    void RemoveCallback(int id);

    void Awake() override;
    void Update() override;

  private:
    int nextId_ = 1;
};

}  // namespace stepstone

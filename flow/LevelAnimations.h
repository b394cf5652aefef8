#pragma once
// Flies a freshly built level into place: ground blocks, then mechanisms and keys, then decorations,
// each piece a fixed delay after the previous one of its group. When the last decoration lands the
// character appears and play begins.

#include <string>
#include <vector>

#include "flow/Event.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class LevelAnimations final : public Behaviour {
    STEPSTONE_COMPONENT(LevelAnimations)
  public:
    static inline Ref<LevelAnimations> Instance;
    static void Reflect(ClassBuilder<LevelAnimations>& c);

    bool goUp = false;            // pieces rise from below instead of falling from above
    std::vector<Vec3> groundPos;  // home positions: ground, then features, then environment
    float animDuration = 0.3f;    // flight time of one piece
    float waitTime = 0.3f;        // piece i of a group starts i * waitTime after the group
    Ref<SceneObject> groundContent;
    Ref<SceneObject> featuresContent;
    Ref<SceneObject> environmentContent;
    Ref<SceneObject> player;
    Event<> levelStarted;  // the last piece has landed and the character is out: play begins

    void AnimateGround(SceneObject* _groundContent, SceneObject* _environment, SceneObject* _features);
    void AnimateFeatures();
    void AnimateEnvironment();

    void Awake() override;
    void Start() override;

  private:
    Routine SmoothMove(Ref<SceneObject> _obj, Vec3 _target, float _time, float _waitTime,
                       std::string _objName);
    void StartGame();
    Routine ResetPlayerAgent();
    void StartGroup(SceneObject& group, std::size_t firstHome, const char* name);

    float GroundStartHeight() const { return goUp ? -7.0f : 10.0f; }
    float EnvironmentStartHeight() const { return goUp ? -10.0f : 30.0f; }
    static constexpr float FeatureFlightStartHeight = -3;

    std::size_t groundCount_ = 0;
    std::size_t featureCount_ = 0;
};

}  // namespace stepstone

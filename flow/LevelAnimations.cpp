/*
 * Moves the pieces of a built level from a waiting height to their home positions, one group after
 * another, and then starts play. AnimateGround records the homes in one list and starts the
 * ground; the last piece of a group to land starts the next group, and the last of the environment
 * calls StartGame. The groups share that list, so the two counts taken at the beginning serve as
 * offsets into it and must match the order of recording.
 */
#include "flow/LevelAnimations.h"

#include <algorithm>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"

namespace stepstone {
namespace {

void SetHeight(SceneObject& piece, float y) {
    Vec3 p = piece.Position();
    p.y = y;
    piece.SetPosition(p);
}

}  // namespace

void LevelAnimations::Reflect(ClassBuilder<LevelAnimations>& c) {
    c.Field("goUp", &LevelAnimations::goUp);
    c.Field("animDuration", &LevelAnimations::animDuration);
    c.Field("waitTime", &LevelAnimations::waitTime);
}

void LevelAnimations::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYield);
}

void LevelAnimations::Start() {
    player = GetWorld().FindWithTag("Player");
    // The reference is kept so that StartGame can switch the hidden character on again.
    if (player) player->SetActive(false);
}

// The environment comes before the features in the parameters, although the features fly first.
void LevelAnimations::AnimateGround(SceneObject* _groundContent, SceneObject* _environment,
                                    SceneObject* _features) {
    groundContent = _groundContent;
    environmentContent = _environment;
    featuresContent = _features;
    if (!groundContent || !featuresContent || !environmentContent) return;

    groundPos.clear();
    // With 20 ground pieces and 5 features, the ground homes have the indexes 0 to 19, the
    // features 20 to 24, and the environment starts at 25.
    groundCount_ = groundContent->Children().size();
    featureCount_ = featuresContent->Children().size();
    auto record = [this](SceneObject& group, float startHeight) {
        for (SceneObject* piece : group.Children()) {
            // The home must be read before SetHeight moves the piece. As just the height changes,
            // the flight is vertical.
            groundPos.push_back(piece->Position());
            SetHeight(*piece, startHeight);
        }
    };
    record(*groundContent, GroundStartHeight());
    record(*featuresContent, GroundStartHeight());
    record(*environmentContent, EnvironmentStartHeight());
    // An empty ground group would start no flight and so not reach the later groups;
    // LevelManager::FindObjects turns away a level without ground blocks before it gets here.
    StartGroup(*groundContent, 0, "Ground");
}

void LevelAnimations::AnimateFeatures() {
    if (!featuresContent) return;
    // Recorded again as the group starts; the flights use the homes recorded by AnimateGround.
    for (SceneObject* piece : featuresContent->Children()) {
        // Appending keeps the earlier indexes valid: with 20, 5 and 8 pieces recorded, the new
        // entries go to 33 to 37.
        groundPos.push_back(piece->Position());
        // The features take off from -3 whatever goUp says; their height from AnimateGround merely
        // kept them waiting.
        SetHeight(*piece, FeatureFlightStartHeight);
    }
    // An empty group has no last piece to pass control on, so the next group is started directly.
    if (featuresContent->ChildCount() == 0) {
        AnimateEnvironment();
        return;
    }
    StartGroup(*featuresContent, groundCount_, "Features");
}

void LevelAnimations::AnimateEnvironment() {
    if (!environmentContent || environmentContent->ChildCount() == 0) {
        StartGame();
        return;
    }
    StartGroup(*environmentContent, groundCount_ + featureCount_, "Environment");
}

void LevelAnimations::StartGroup(SceneObject& group, std::size_t firstHome, const char* name) {
    const std::vector<SceneObject*> pieces = group.Children();
    // Flight time and delay shrink by the same factor, so the pieces keep their order and overlap.
    const float share = DataManager::ReducedMotion() ? DataManager::ReducedMotionTimeScale : 1.0f;
    // At the default times and full motion, piece 4 sets off after 1.2 seconds and lands at about
    // 1.5. The second condition keeps the index inside the recorded homes.
    for (std::size_t i = 0; i < pieces.size() && firstHome + i < groundPos.size(); ++i)
        StartRoutine(SmoothMove(pieces[i], groundPos[firstHome + i], animDuration * share,
                                static_cast<float>(i) * waitTime * share, name));
}

Routine LevelAnimations::SmoothMove(Ref<SceneObject> _obj, Vec3 _target, float _time, float _waitTime,
                                    std::string _objName) {
    co_await WaitSeconds{_waitTime};
    // The piece may have been destroyed during a wait, so the reference is tested again after each
    // one.
    if (!_obj) co_return;
    const Vec3 start = _obj->Position();
    float elapsed = 0;
    // With a flight time of 0 the loop is skipped, which also avoids the division, and the piece
    // goes straight to its target.
    while (elapsed < _time) {
        const float t = std::clamp(elapsed / _time, 0.0f, 1.0f);
        // Halfway through the time, a piece falling from 10 to a home at 2 is at 6.
        _obj->SetPosition(start + (_target - start) * t);
        elapsed += GetWorld().time.deltaTime;
        co_await NextFrame{};
        if (!_obj) co_return;
    }
    // The loop ends without drawing the full distance, so the exact home is set here.
    _obj->SetPosition(_target);

    const SceneObject* group = _obj->Parent();
    // Delays grow with the index, so the last sibling lands last; of five pieces, just the one
    // with index 4 goes on to start what follows.
    if (!group || _obj->SiblingIndex() < group->ChildCount() - 1) co_return;
    // These names must match the strings passed to StartGroup.
    if (_objName == "Ground")
        AnimateFeatures();
    else if (_objName == "Features")
        AnimateEnvironment();
    else if (_objName == "Environment")
        StartGame();
}

void LevelAnimations::StartGame() {
    if (player) player->SetActive(true);
    // The walkable surface is only complete now that every piece has landed.
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
    StartRoutine(ResetPlayerAgent());
    // The handlers run before the state below becomes Playing, with the character already active
    // and the mesh build already called.
    levelStarted.Raise();
    if (GameManager* game = GameManager::Instance.Get()) {
        game->SpeedUpLevelBuild(false);
        game->ChangeState(GameState::Playing);
    }
}

// The agent is switched off for a second so that it settles on the finished mesh instead of the
// position it had while the level was still flying in.
Routine LevelAnimations::ResetPlayerAgent() {
    // The agent is looked up again after the wait instead of being held, as the character may be
    // gone by then.
    auto agent = [this] { return player ? player->GetComponent<NavMeshAgent>() : nullptr; };
    if (NavMeshAgent* a = agent()) a->SetEnabled(false);
    co_await WaitSeconds{1};
    if (NavMeshAgent* a = agent()) a->SetEnabled(true);
}

}  // namespace stepstone

#pragma once
// The hint: while the player's actions so far follow the level's shipped solution, its next action is
// shown on the level (a pulsing marker on the point to tap, or on the block to drag with a smaller one
// where it goes, or a line naming the control); off the solution, a line suggests Undo or Retry. Asked
// for from the pause panel, and offered on its own once the level is begun a third time in a row.

#include <optional>
#include <vector>

#include "flow/Solution.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Text;

class LevelHint final : public Behaviour {
    STEPSTONE_COMPONENT(LevelHint)
  public:
    static void Reflect(ClassBuilder<LevelHint>& c);

    static constexpr int RetriesBeforeHint = 2;
    static constexpr float ShownSeconds = 8;  // game seconds, or until the next action
    static constexpr float PulsesPerSecond = 1.2f;

    Ref<SceneObject> hintLine;  // the hint's line in the in-play panel, shown with the hint
    Ref<Text> hintText;

    // The solution's next action when the actions so far follow it; none off it, or past its end.
    std::optional<SolutionStep> NextAction();
    void Show();
    bool Shown() const { return shownFor_ > 0; }
    // The markers on the level while the hint shows: the point or block first, then where a drag goes.
    const std::vector<Ref<SceneObject>>& Markers() const { return markers_; }

    void Start() override;
    void Update() override;

  private:
    void Hide();
    void LoadSolution();
    void Mark(Vec3 at, float size);

    std::vector<SolutionStep> solution_;     // the shipped solution's actions, camera turns left out
    std::vector<Ref<SceneObject>> markers_;  // scene objects: they go with the scene
    std::vector<float> sizes_;
    float shownFor_ = 0;
    std::size_t actionsAtShow_ = 0;
    bool offeredOnItsOwn_ = false;
    bool loaded_ = false;
};

}  // namespace stepstone

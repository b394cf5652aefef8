#pragma once
// Plays a level's recorded solution through the whole game: the boot scene, the choice of the level
// (as the level menu's replay makes it), the build-up, the gestures, and the exit. The replay only
// feeds input and watches; everything else is the game's own code, so a solution that reaches the exit
// proves the level can be finished.

#include <string>
#include <vector>

#include "flow/Solution.h"
#include "platform/core/Game.h"
#include "platform/core/Object.h"

namespace stepstone {

class Camera;
class LevelManager;
class World;

// Where the replay picks the game up: in the boot scene (it then chooses the level itself), or with the
// solution's level already loading or being played.
enum class ReplayStart { Boot, InLevel };

class Replay final : public LevelReplay {
  public:
    static constexpr float BootSeconds = 10;   // longest wait for the boot to hand over
    static constexpr float WaitSeconds = 60;   // longest wait of one `wait` step
    static constexpr float ExitSeconds = 20;   // how long the last gesture may take to reach the exit
    static constexpr int HoldFrames = 15;      // a drag's press is held this long before it moves
    static constexpr int SettleFrames = 40;    // ... and rests this long on its target before letting go
    static constexpr float ReloadSeconds = 8;  // longest wait, after a loss, for the level to begin again

    Replay(World& world, Solution solution, ReplayStart start = ReplayStart::Boot);

    std::vector<InputEvent> NextFrameInput() override;
    ReplayStatus AfterFrame() override;
    std::string Outcome() const override;
    bool InPlay() const override;
    void LimitFrames(long frames) override { maxFrames_ = frames; }

    ReplayStatus Status() const { return status_; }
    const std::string& Failure() const { return failure_; }
    long Frames() const { return frames_; }
    // The solution's step the replay is at: those before it are done.
    std::size_t StepIndex() const { return step_; }

  private:
    enum class Phase { Boot, Loading, Play };

    void ChooseLevel();
    void BeginPlay();
    void PlayStep(std::vector<InputEvent>& events);
    bool Wait(const SolutionStep& step, bool done);
    bool AtPhase(const SolutionStep& step);
    void Gesture(const SolutionStep& step, std::vector<InputEvent>& events);
    void Control(const SolutionStep& step);
    void Lost();
    void WatchReload();
    bool ScreenPoints(const SolutionStep& step);
    bool PressesMovableBlock(const Camera& camera, const SolutionStep& step);
    void NextStep();
    void Fail(std::string why);
    std::string Report(std::string why) const;
    float Seconds(int frames) const;

    World& world_;
    Solution solution_;
    Phase phase_;
    ReplayStatus status_ = ReplayStatus::Running;
    std::string failure_;
    long frames_ = 0;
    long maxFrames_ = DefaultMaxFrames;
    int phaseFrames_ = 0;
    int levelsAtStart_ = 0;
    std::size_t step_ = 0;
    int stepFrame_ = 0;
    Vec2 pressAt_, releaseAt_;
    Ref<LevelManager> level_;  // the level being played; empty once its scene is gone
    bool lost_ = false;        // the level was lost; the replay watches the death path to its reload
    float lostSeconds_ = 0;
    std::string loss_;
};

}  // namespace stepstone

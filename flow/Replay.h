#pragma once
// Plays a level's recorded solution through the whole game: the boot scene, the choice of the level
// (as the level menu's replay makes it), the build-up, the gestures, and the exit. The replay only
// feeds input and watches; everything else is the game's own code, so a solution that reaches the exit
// proves the level can be finished.

#include <string>
#include <vector>

#include "flow/Solution.h"
#include "platform/core/Game.h"

namespace stepstone {

class World;

// Where the replay picks the game up: in the boot scene (it then chooses the level itself), or with the
// solution's level already loading or being played.
enum class ReplayStart { Boot, InLevel };

class Replay final : public LevelReplay {
  public:
    static constexpr float BootSeconds = 10;  // longest wait for the boot to hand over
    static constexpr float WaitSeconds = 60;  // longest wait of one `wait` step
    static constexpr float ExitSeconds = 20;  // how long the last gesture may take to reach the exit
    static constexpr int HoldFrames = 15;     // a drag's press is held this long before it moves
    static constexpr int SettleFrames = 40;   // ... and rests this long on its target before letting go

    Replay(World& world, Solution solution, ReplayStart start = ReplayStart::Boot);

    std::vector<InputEvent> NextFrameInput() override;
    ReplayStatus AfterFrame() override;
    std::string Outcome() const override;

    ReplayStatus Status() const { return status_; }
    const std::string& Failure() const { return failure_; }
    long Frames() const { return frames_; }

  private:
    enum class Phase { Boot, Loading, Play };

    void ChooseLevel();
    void BeginPlay();
    void PlayStep(std::vector<InputEvent>& events);
    bool Wait(const SolutionStep& step, bool done);
    void Gesture(const SolutionStep& step, std::vector<InputEvent>& events);
    bool ScreenPoints(const SolutionStep& step);
    void NextStep();
    void Fail(std::string why);
    float Seconds(int frames) const;

    World& world_;
    Solution solution_;
    Phase phase_;
    ReplayStatus status_ = ReplayStatus::Running;
    std::string failure_;
    long frames_ = 0;
    int phaseFrames_ = 0;
    int levelsAtStart_ = 0;
    std::size_t step_ = 0;
    int stepFrame_ = 0;
    Vec2 pressAt_, releaseAt_;
};

}  // namespace stepstone

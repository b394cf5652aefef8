#include "game/Replay.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanics/ambient/RotateAroundSelf.h"
#include "mechanics/blocks/MoveAbleGround.h"
#include "mechanics/exits/Finish.h"
#include "mechanics/traps/Swiper.h"
#include "mechanics/weights/DragableObject.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"

namespace stepstone {
namespace {

constexpr const char* kBootScene = "InitScene";
constexpr const char* kPlayScene = "PlayScene";
constexpr float kStillSpeed = 0.01f;

std::string LineOf(const SolutionStep& step) {
    return "line " + std::to_string(step.line) + ": ";
}

GameState CurrentState() {
    return GameManager::Instance ? GameManager::Instance->gameState : GameState::Intro;
}

// Every finished level is counted, replays included, the moment the exit is reached. A count that already
// stands at its largest stays there, and then the exit itself tells.
bool LevelFinished(const World& world, int levelsAtStart) {
    if (const DataManager* data = DataManager::Instance.Get()) {
        if (data->totalLevels > levelsAtStart) return true;
        // Only a saturated count needs the exit asked; searching for it every frame is not free.
        if (data->totalLevels < std::numeric_limits<int>::max()) return false;
    }
    const Finish* exit = world.FindObjectOfType<Finish>();
    return exit && exit->isFinished;
}

// Play has begun and the character takes walk orders (it is held for a moment after the build-up).
bool ReadyToPlay() {
    const PlayerController* player = PlayerController::Instance.Get();
    return CurrentState() == GameState::Playing && player && player->agent &&
           player->agent->IsActiveAndEnabled();
}

bool CharacterStill() {
    if (!ReadyToPlay()) return false;
    const NavMeshAgent& agent = *PlayerController::Instance->agent;
    return !agent.HasPath() && agent.Velocity().Length() < kStillSpeed;
}

// The point where a drag should let go so that the block, which follows the pointer at the depth of its
// press, lands on `to`: `to` slid along another axis until it lies at that depth.
Vec3 AtPressDepth(const Camera& camera, Vec3 from, Vec3 to) {
    const Vec3 forward = camera.Owner().Forward();
    const Vec3 move = to - from;
    const Vec3 axes[3] = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    Vec3 slide;
    float best = 0;
    for (const Vec3& axis : axes) {
        const float along = Dot(axis, forward);
        if (std::abs(Dot(axis, move)) < 1e-6f && std::abs(along) > std::abs(best)) {
            best = along;
            slide = axis;
        }
    }
    if (std::abs(best) < 1e-4f) return to;
    return to - slide * (Dot(move, forward) / best);
}

}  // namespace

Replay::Replay(World& world, Solution solution, ReplayStart start)
    : world_(world),
      solution_(std::move(solution)),
      phase_(start == ReplayStart::Boot ? Phase::Boot : Phase::Loading) {}

float Replay::Seconds(int frames) const {
    return static_cast<float>(frames) * world_.time.unscaledDeltaTime;
}

void Replay::Fail(std::string why) {
    status_ = ReplayStatus::Failed;
    failure_ = Report(std::move(why));
}

std::string Replay::Report(std::string why) const {
    std::string report = solution_.source + ": " + std::move(why);
    // Where the character got to is the first thing a solution's author wants to know.
    if (const PlayerController* player = PlayerController::Instance.Get()) {
        const Vec3 at = player->Owner().Position();
        // A hair below zero would print as "-0.00".
        const auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0 : static_cast<double>(v); };
        char where[96];
        std::snprintf(where, sizeof where, "; the character stands at (%.2f, %.2f, %.2f)", shown(at.x),
                      shown(at.y), shown(at.z));
        report += where;
    }
    return report;
}

std::vector<InputEvent> Replay::NextFrameInput() {
    std::vector<InputEvent> events;
    if (status_ != ReplayStatus::Running || lost_) return events;
    ++phaseFrames_;
    switch (phase_) {
        case Phase::Boot:
            if (world_.ActiveSceneName() != kBootScene)
                ChooseLevel();
            else if (Seconds(phaseFrames_) > BootSeconds)
                Fail("the boot scene did not hand over within " + std::to_string(int(BootSeconds)) + " s");
            break;
        case Phase::Loading:
            // The level manager builds its level in its first frame.
            if (world_.ActiveSceneName() == kPlayScene && LevelManager::Instance &&
                LevelManager::Instance->currentLevel)
                BeginPlay();
            else if (Seconds(phaseFrames_) > BootSeconds)
                Fail("the level's scene did not load");
            break;
        case Phase::Play:
            PlayStep(events);
            break;
    }
    return events;
}

// The level menu's replay: the level is chosen without touching the progress, and the scene changes
// the way every scene change goes.
void Replay::ChooseLevel() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return Fail("the boot scene has no progress model");
    data->isPlayingAgain = true;
    data->chapterCountAgain = solution_.chapter;
    data->levelCountAgain = solution_.level;
    if (GameManager::Instance)
        GameManager::Instance->ChangeLevel(kPlayScene);
    else
        world_.LoadScene(kPlayScene);
    phase_ = Phase::Loading;
    phaseFrames_ = 0;
}

void Replay::BeginPlay() {
    const LevelManager& level = *LevelManager::Instance;
    if (level.chapterCount != solution_.chapter || level.levelCount != solution_.level)
        return Fail("the game built chapter " + std::to_string(level.chapterCount) + " level " +
                    std::to_string(level.levelCount) + ", not the solution's level");
    levelsAtStart_ = DataManager::Instance ? DataManager::Instance->totalLevels : 0;
    level_ = LevelManager::Instance;
    phase_ = Phase::Play;
    phaseFrames_ = 0;
}

void Replay::NextStep() {
    ++step_;
    stepFrame_ = 0;
    phaseFrames_ = 0;
}

void Replay::PlayStep(std::vector<InputEvent>& events) {
    // Waits that already hold give way to the next step in the same frame.
    while (status_ == ReplayStatus::Running && step_ < solution_.steps.size()) {
        const SolutionStep& step = solution_.steps[step_];
        switch (step.kind) {
            case SolutionStepKind::WaitFrames:
                if (!Wait(step, phaseFrames_ > step.frames)) return;
                break;
            case SolutionStepKind::WaitPlaying:
                if (!Wait(step, ReadyToPlay())) return;
                break;
            case SolutionStepKind::WaitStill:
                if (!Wait(step, CharacterStill())) return;
                break;
            case SolutionStepKind::WaitPhase:
                if (!Wait(step, AtPhase(step))) return;
                break;
            case SolutionStepKind::Tap:
            case SolutionStepKind::Drag:
                return Gesture(step, events);
            case SolutionStepKind::Press:
            case SolutionStepKind::Slide:
                Control(step);
                break;
        }
    }
    if (step_ >= solution_.steps.size() && Seconds(phaseFrames_) > ExitSeconds)
        Fail("the solution ended, but the level was not finished within " + std::to_string(int(ExitSeconds)) +
             " s");
}

// Whether the level object's animation, or a swiper rotor's turn, has just reached the step's moment of its
// loop (an animation may still be switched off, as a cannon's is before its first shot).
bool Replay::AtPhase(const SolutionStep& step) {
    // The path starts at the level's own root, which the level manager holds.
    const SceneObject* level = level_ ? level_->currentLevel.Get() : nullptr;
    const std::size_t slash = step.control.find('/');
    const SceneObject* object =
        level && slash != std::string::npos && step.control.compare(0, slash, level->name) == 0
            ? level->FindChild(std::string_view(step.control).substr(slash + 1))
            : nullptr;
    const Animator* animator = object ? object->GetComponent<Animator>() : nullptr;
    const RotateAroundSelf* spin = object && !animator ? object->GetComponent<RotateAroundSelf>() : nullptr;
    if (!animator && !spin)
        return Fail(LineOf(step) + "there is no animated object '" + step.control + "'"), false;
    float length = 0, at = 0;
    if (animator) {
        length = animator->CurrentStateLength();
        if (!animator->IsActiveAndEnabled() || length <= 0) return false;
        at = std::fmod(animator->NormalizedTime(), 1.0f) * length;
    } else {
        // A swiper's rotor keeps its loop in its turn.
        if (spin->rotateSpeed == 0) return false;
        length = 360 / std::abs(spin->rotateSpeed);
        at = SweepSeconds(object->Rotation(), spin->rotateSpeed);
    }
    const float past = std::fmod(at - step.value + 2 * length, length);
    return past < 1.5f * world_.time.deltaTime;
}

bool Replay::Wait(const SolutionStep& step, bool done) {
    if (done) {
        NextStep();
        return true;
    }
    if (Seconds(phaseFrames_) > WaitSeconds)
        Fail(LineOf(step) + "the wait did not end within " + std::to_string(int(WaitSeconds)) + " s");
    return false;
}

// Finds the screen points of a gesture when it begins; the camera holds still while a block moves, so
// they stay right for the whole gesture.
bool Replay::ScreenPoints(const SolutionStep& step) {
    if (step.onScreen) {
        pressAt_ = {step.from.x, step.from.y};
        releaseAt_ = {step.to.x, step.to.y};
        return true;
    }
    const Camera* camera = world_.MainCamera();
    if (!camera) return Fail(LineOf(step) + "there is no main camera to aim with"), false;
    const Vec3 from = camera->WorldToScreenPoint(step.from);
    const Vec3 to = camera->WorldToScreenPoint(AtPressDepth(*camera, step.from, step.to));
    const float width = static_cast<float>(world_.screen.width),
                height = static_cast<float>(world_.screen.height);
    for (const Vec3& p : {from, to})
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
            return Fail(LineOf(step) + "the point is off the screen"), false;
    pressAt_ = {from.x, from.y};
    releaseAt_ = {to.x, to.y};
    return step.kind != SolutionStepKind::Drag || PressesMovableBlock(*camera, step);
}

// A drag whose press lands on something in front of the block would move nothing and let the rest of the
// script run on as if it had: it fails here, naming what the finger met.
bool Replay::PressesMovableBlock(const Camera& camera, const SolutionStep& step) {
    RaycastHit hit;
    const bool met = world_.physics.Raycast(camera.ScreenPointToRay(pressAt_), hit, Physics::kNoLimit,
                                            {~world_.GetMask({"Ignore Raycast"})});
    if (met && hit.object &&
        (hit.object->GetComponent<MoveAbleGround>() || hit.object->GetComponent<DragableObject>()))
        return true;
    Fail(LineOf(step) + "the drag's press lands on " +
         (met && hit.object ? "'" + hit.object->name + "'" : std::string("nothing")) +
         ", not on a block that moves");
    return false;
}

void Replay::Gesture(const SolutionStep& step, std::vector<InputEvent>& events) {
    auto pointer = [&](InputEventKind kind, Vec2 at) {
        InputEvent event;
        event.kind = kind;
        event.x = at.x;
        event.y = at.y;
        events.push_back(event);
    };
    const int frame = stepFrame_++;
    if (frame == 0) {
        if (!ScreenPoints(step)) return;
        return pointer(InputEventKind::PointerDown, pressAt_);
    }
    if (step.kind == SolutionStepKind::Tap) {
        pointer(InputEventKind::PointerUp, pressAt_);
        return NextStep();
    }
    const int moving = frame - HoldFrames;
    if (moving <= 0) return;
    if (moving <= step.frames) {
        const float t = static_cast<float>(moving) / static_cast<float>(step.frames);
        return pointer(InputEventKind::PointerMove, pressAt_ + (releaseAt_ - pressAt_) * t);
    }
    if (moving <= step.frames + SettleFrames) return;
    pointer(InputEventKind::PointerUp, releaseAt_);
    NextStep();
}

// A HUD control found by its object name; it must be on screen and usable, as for a player's finger.
void Replay::Control(const SolutionStep& step) {
    const SceneObject* object = world_.Find(step.control);
    if (step.kind == SolutionStepKind::Press) {
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) return Fail(LineOf(step) + "there is no button '" + step.control + "'");
        if (!button->Press()) return Fail(LineOf(step) + "the button '" + step.control + "' is not shown");
    } else {
        Slider* slider = object ? object->GetComponent<Slider>() : nullptr;
        if (!slider) return Fail(LineOf(step) + "there is no slider '" + step.control + "'");
        if (!slider->IsActiveAndEnabled() || !slider->interactable)
            return Fail(LineOf(step) + "the slider '" + step.control + "' is not shown");
        slider->SetValue(step.value);
    }
    NextStep();
}

// A loss is followed to its end: the death path reloads the level, which proves the loss was real.
void Replay::Lost() {
    lost_ = true;
    const std::string cause = GameManager::Instance ? GameManager::Instance->lossCause : "";
    loss_ =
        Report("the level was lost" + (cause.empty() ? "" : " to " + cause) + " before its exit was reached");
}

void Replay::WatchReload() {
    lostSeconds_ += world_.time.unscaledDeltaTime;
    if (!level_ && LevelManager::Instance) {
        status_ = ReplayStatus::Failed;
        failure_ = loss_ + "; the level began again";
    } else if (lostSeconds_ > ReloadSeconds) {
        status_ = ReplayStatus::Failed;
        failure_ =
            loss_ + "; the level did not begin again within " + std::to_string(int(ReloadSeconds)) + " s";
    }
}

ReplayStatus Replay::AfterFrame() {
    if (status_ != ReplayStatus::Running) return status_;
    if (++frames_ >= maxFrames_) {
        status_ = ReplayStatus::Failed;
        failure_ = solution_.source + ": not finished within " + std::to_string(maxFrames_) + " frames";
        return status_;
    }
    if (phase_ != Phase::Play) return status_;
    if (lost_)
        WatchReload();
    else if (LevelFinished(world_, levelsAtStart_))
        status_ = ReplayStatus::Finished;
    else if (CurrentState() == GameState::GameOver)
        Lost();
    else if (world_.ActiveSceneName() != kPlayScene)
        Fail("the level's scene was left");
    return status_;
}

bool Replay::InPlay() const {
    return status_ == ReplayStatus::Running && phase_ == Phase::Play && !lost_ && ReadyToPlay();
}

std::string Replay::Outcome() const {
    const std::string frames = std::to_string(frames_) + " frames";
    switch (status_) {
        case ReplayStatus::Finished:
            return "chapter " + std::to_string(solution_.chapter) + " level " +
                   std::to_string(solution_.level) + " finished in " + frames;
        case ReplayStatus::Failed:
            return failure_ + " (after " + frames + ")";
        case ReplayStatus::Running:
            break;
    }
    return solution_.source + ": still running after " + frames;
}

std::unique_ptr<LevelReplay> OpenLevelReplay(World& world, const std::filesystem::path& file,
                                             std::string* error) {
    Solution solution;
    if (!solution.Load(file, error)) return nullptr;
    return std::make_unique<Replay>(world, std::move(solution));
}

}  // namespace stepstone

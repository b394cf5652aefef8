/*
 * Compares the actions the player has taken with the level's recorded solution and shows the next
 * one as discs in the scene, a line of text or both. The solution is loaded and filtered once,
 * when first asked for; NextAction checks the player's list against it from the start, and Show
 * turns the answer into markers and a line. Update offers the hint once on its own, then counts it
 * down and pulses the markers. The marker and size lists are paired by index, so they must be
 * filled and cleared together.
 */
#include "ui/LevelHint.h"

#include <cmath>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

constexpr Color kMarkerColor{1, 0.85f, 0.3f, 1};
constexpr float kPulse = 0.2f;  // share of its size a marker grows by at the top of a pulse

// Positions match by rounded x and z, so 1.6 and 2.4 are one cell while 2.4 and 2.6 are two.
// Heights may differ by less than 0.75: 1.0 and 1.5 match, 1.0 and 2.0 do not.
bool SameCell(Vec3 a, Vec3 b) {
    return std::round(a.x) == std::round(b.x) && std::round(a.z) == std::round(b.z) &&
           std::fabs(a.y - b.y) < 0.75f;
}

// The player's action is the solution's: the same cell tapped, the same block dragged to the same cell,
// the same control pressed or turned to the same step.
bool Follows(const SolutionStep& taken, const SolutionStep& step) {
    if (taken.kind != step.kind) return false;
    switch (step.kind) {
        case SolutionStepKind::Tap:
            return SameCell(taken.from, step.from);
        case SolutionStepKind::Drag:
            return SameCell(taken.from, step.from) && SameCell(taken.to, step.to);
        case SolutionStepKind::Press:
            return taken.control == step.control;
        case SolutionStepKind::Slide:
            // The values are floats, so they need only be closer than half a MirrorStep; a gap of
            // exactly half does not match.
            return taken.control == step.control &&
                   std::fabs(taken.value - step.value) < GameplayUI::MirrorStep / 2;
        default:
            return false;
    }
}

bool IsLevelAction(const SolutionStep& step) {
    switch (step.kind) {
        case SolutionStepKind::Tap:
        case SolutionStepKind::Drag:
            return !step.onScreen;  // screen drags turn the camera
        case SolutionStepKind::Press:
        case SolutionStepKind::Slide:
            return true;
        default:
            return false;
    }
}

}  // namespace

void LevelHint::Reflect(ClassBuilder<LevelHint>& c) {
    c.Field("hintLine", &LevelHint::hintLine);
    c.Field("hintText", &LevelHint::hintText);
    c.Operation("Show", &LevelHint::Show);
}

void LevelHint::Start() {
    if (hintLine) hintLine->SetActive(false);
}

// Read when first needed: the level manager names its level in its own Start.
void LevelHint::LoadSolution() {
    const LevelManager* level = LevelManager::Instance.Get();
    if (loaded_ || !level || !level->currentLevel) return;
    // Set before the file is tried, so a level without a solution is not looked up again on each
    // request. The return above leaves it unset, so a request made too early can still succeed
    // later.
    loaded_ = true;
    Solution solution;
    const auto file = GetWorld().resources.AssetsFolder() / "resources" /
                      (LevelManager::LevelPath(level->chapterCount, level->levelCount) + ".solution");
    if (!solution.Load(file, nullptr)) return;  // a level without one has no hint
    for (const SolutionStep& step : solution.steps)
        if (IsLevelAction(step)) solution_.push_back(step);
}

std::optional<SolutionStep> LevelHint::NextAction() {
    LoadSolution();
    const LevelManager* level = LevelManager::Instance.Get();
    if (!level) return std::nullopt;
    const std::vector<SolutionStep>& taken = level->actionsTaken;
    // This bound keeps both indexings of solution_ below in range. An empty solution ends here
    // too, and Show then uses its off-the-way line.
    if (taken.size() >= solution_.size()) return std::nullopt;
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (!Follows(taken[i], solution_[i])) return std::nullopt;
    return solution_[taken.size()];
}

void LevelHint::Show() {
    // Hide comes first because it zeroes shownFor_ and clears the old markers; run after the lines
    // below, it would cancel the new hint.
    Hide();
    const LevelManager* level = LevelManager::Instance.Get();
    actionsAtShow_ = level ? level->actionsTaken.size() : 0;
    shownFor_ = ShownSeconds;
    const std::optional<SolutionStep> next = NextAction();
    std::string line = "@hint.off_the_way";
    if (next) switch (next->kind) {
            case SolutionStepKind::Tap:
                Mark(next->from, 0.8f);
                line = "@hint.tap";
                break;
            case SolutionStepKind::Drag:
                // A drag presses a block's centre: the markers lie on its top, here and where it goes.
                Mark(next->from + Vec3::Up() * 0.5f, 0.9f);
                Mark(next->to + Vec3::Up() * 0.5f, 0.45f);
                line = "@hint.drag";
                break;
            case SolutionStepKind::Slide:
                line = "@hint.turn|" + std::to_string(static_cast<int>(std::lround(next->value)));
                break;
            default:
                line = "@hint.press";
                break;
        }
    if (hintText) hintText->text = line;
    if (hintLine) hintLine->SetActive(true);
}

void LevelHint::Mark(Vec3 at, float size) {
    SceneObject* marker = GetWorld().CreateObject("HintMarker");
    marker->SetPosition(at + Vec3::Up() * 0.05f);
    marker->SetLocalScale({size, 0.04f, size});
    MeshRenderer* shape = marker->AddComponent<MeshRenderer>();
    shape->mesh = "cylinder";
    shape->color = kMarkerColor;
    shape->emission = kMarkerColor;
    shape->castShadows = false;
    markers_.emplace_back(marker);
    sizes_.push_back(size);
}

void LevelHint::Hide() {
    for (const Ref<SceneObject>& marker : markers_)
        if (marker) GetWorld().Destroy(marker.Get());
    markers_.clear();
    sizes_.clear();
    shownFor_ = 0;
    if (hintLine) hintLine->SetActive(false);
}

void LevelHint::Update() {
    const GameManager* game = GameManager::Instance.Get();
    const bool playing = game && game->gameState == GameState::Playing;
    if (!offeredOnItsOwn_ && playing && DataManager::Instance &&
        DataManager::Instance->levelRetries >= RetriesBeforeHint) {
        offeredOnItsOwn_ = true;
        Show();
    }
    if (!Shown()) return;
    const LevelManager* level = LevelManager::Instance.Get();
    shownFor_ -= GetWorld().time.deltaTime;
    // A change in the number of actions ends the hint, whether the list grew or shrank. Of the
    // game states, Playing, Paused and ObjectMove keep it up.
    if (shownFor_ <= 0 || (level && level->actionsTaken.size() != actionsAtShow_) ||
        (game && game->gameState != GameState::Playing && game->gameState != GameState::Paused &&
         game->gameState != GameState::ObjectMove))
        return Hide();
    // The countdown has already run, so markers that do not pulse still expire on time.
    if (DataManager::ReducedMotion()) return;
    const float phase = (ShownSeconds - shownFor_) * PulsesPerSecond * 2 * kPi;
    // The sine's -1 to 1 becomes a factor of 1 to 1.2, so a 0.8 marker swings between 0.8 and
    // 0.96. Working from the stored size each frame keeps the growth from piling up.
    const float pulse = 1 + kPulse * 0.5f * (1 + std::sin(phase));
    for (std::size_t i = 0; i < markers_.size(); ++i)
        if (markers_[i]) markers_[i]->SetLocalScale({sizes_[i] * pulse, 0.04f, sizes_[i] * pulse});
}

}  // namespace stepstone

/*
 * Lets a controller pick cells of the level by direction and keeps the pointer on the picked one.
 * Update reads the buttons and moves either the picked cell or, during a drag, a count of stops
 * along the block's axis; Point turns that state into one world position. LateUpdate projects the
 * position and hands it to the input as the pad's pointer. Cells are gathered afresh for each
 * search, so pieces that move or vanish need no bookkeeping.
 */
#include "player/PadCursor.h"

#include <cmath>

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "player/IDragAlongAxis.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

constexpr float kLargestCell = 1.6f;  // wider pieces (floors, walls) are no cell of their own
constexpr float kSmallestStep = 4;    // screen pixels: a cell nearer than this lies under the cursor

const BoxCollider* SolidBox(const SceneObject& object) {
    const auto* box = object.GetComponent<BoxCollider>();
    return box && !box->isTrigger && box->IsActiveAndEnabled() ? box : nullptr;
}

// The centre of the top face, or the object's own position when it has no solid box.
Vec3 TopOf(const SceneObject& object) {
    const BoxCollider* box = SolidBox(object);
    if (!box) return object.Position();
    const Bounds b = box->WorldBounds();
    return {(b.min.x + b.max.x) * 0.5f, b.max.y, (b.min.z + b.max.z) * 0.5f};
}

bool Near(float a, float b, float within) {
    return std::fabs(a - b) <= within;
}

}  // namespace

void PadCursor::Reflect(ClassBuilder<PadCursor>& c) {
    c.Field("marker", &PadCursor::marker);
}

Vec3 PadCursor::Point() const {
    // Counted from where the drag began, not from where the block is now, so the block's own
    // movement cannot push the pointer on. From x = 2 along +x, three stops give 5.
    if (dragging_ && cell_)
        if (const auto* drag = cell_->GetComponent<IDragAlongAxis>())
            return dragFrom_ + drag->DragAxis() * static_cast<float>(dragStops_);
    return cell_ ? TopOf(*cell_) : Vec3{};
}

bool PadCursor::TakesInput() const {
    const GameManager* game = GameManager::Instance.Get();
    return game && (game->gameState == GameState::Playing || game->gameState == GameState::ObjectMove);
}

// The tops a player walks on or drags: solid ground pieces of one cell, not buried under another.
std::vector<SceneObject*> PadCursor::Cells() const {
    const World& world = GetWorld();
    const int ground = world.NameToLayer("Ground");
    std::vector<std::pair<SceneObject*, Bounds>> pieces;
    for (BoxCollider* box : world.FindObjectsOfType<BoxCollider>()) {
        SceneObject& object = box->Owner();
        // An object with several boxes counts once, by the box that GetComponent returns.
        if (object.layer != ground || SolidBox(object) != box) continue;
        const Bounds b = box->WorldBounds();
        if (b.max.x - b.min.x > kLargestCell || b.max.z - b.min.z > kLargestCell) continue;
        pieces.push_back({&object, b});
    }
    std::vector<SceneObject*> cells;
    for (const auto& [object, b] : pieces) {
        bool buried = false;
        // Buried means another piece's bottom lies at this top and their centres nearly line up.
        // The sums of min and max are twice the centres, so 0.6 allows an offset of 0.3: a piece
        // 0.25 off buries this one, a piece 0.4 off does not.
        for (const auto& [other, o] : pieces)
            buried = buried || (other != object && Near(o.min.y, b.max.y, 0.1f) &&
                                Near(o.min.x + o.max.x, b.min.x + b.max.x, 0.6f) &&
                                Near(o.min.z + o.max.z, b.min.z + b.max.z, 0.6f));
        if (!buried) cells.push_back(object);
    }
    return cells;
}

void PadCursor::SnapToCharacter() {
    const SceneObject* character = GetWorld().FindWithTag("Player");
    const Vec3 at = character ? character->Position() : Vec3{};
    SceneObject* nearest = nullptr;
    float best = 0;
    for (SceneObject* cell : Cells()) {
        const float d = Distance(TopOf(*cell), at);
        if (!nearest || d < best) {
            nearest = cell;
            best = d;
        }
    }
    // Stays empty when there are no cells; Update then tries again on its next frame that takes
    // input.
    cell_ = nearest;
}

// The next cell on the screen in `direction`: of those ahead within a wide cone, the one nearest once
// sideways distance counts double, so a push goes straight on where it can.
void PadCursor::Step(Vec2 direction) {
    const Camera* camera = GetWorld().MainCamera();
    if (!camera || !cell_) return;
    const Vec3 from = camera->WorldToScreenPoint(Point());
    SceneObject* next = nullptr;
    float best = 0;
    for (SceneObject* cell : Cells()) {
        const Vec3 s = camera->WorldToScreenPoint(TopOf(*cell));
        // A depth of zero or less is not in front of the camera, so its screen position means
        // nothing.
        if (cell == cell_.Get() || s.z <= 0) continue;
        const Vec2 v{s.x - from.x, s.y - from.y};
        // The direction has length 1, so both values are in pixels. For a push to the right, a
        // cell at (40, 10) scores 60 and one at (30, 20) scores 70, so the first wins although it
        // is farther away.
        const float along = v.x * direction.x + v.y * direction.y;
        const float across = std::fabs(v.x * direction.y - v.y * direction.x);
        // The cone reaches about 56 degrees to either side of the push.
        if (along < kSmallestStep || across > along * 1.5f) continue;
        const float score = along + 2 * across;
        if (!next || score < best) {
            next = cell;
            best = score;
        }
    }
    if (next) cell_ = next;
}

// Once the block has taken the drag, a push along its axis, either way as it shows on the screen, moves
// the drag a stop; a push across it does nothing, nor one on a block that refused the press.
void PadCursor::StepDrag(Vec2 direction) {
    const Camera* camera = GetWorld().MainCamera();
    const auto* drag = cell_ ? cell_->GetComponent<IDragAlongAxis>() : nullptr;
    const GameManager* game = GameManager::Instance.Get();
    if (!camera || !drag || !game || game->gameState != GameState::ObjectMove) return;
    const Vec3 at = Point();
    // Projects one world unit of the axis to find which way it runs on the screen.
    const Vec3 a = camera->WorldToScreenPoint(at), b = camera->WorldToScreenPoint(at + drag->DragAxis());
    const Vec2 axis{b.x - a.x, b.y - a.y};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    const float along = axis.x * direction.x + axis.y * direction.y;
    // Under one pixel the axis points almost at the viewer and has no usable direction. The second
    // test refuses pushes more than about 72 degrees off the axis.
    if (length < 1 || std::fabs(along) < 0.3f * length) return;
    const int next = dragStops_ + (along > 0 ? 1 : -1);
    // The limits are those read at the press: with 1 back and 2 forward, the count stays within -1
    // to 2.
    if (next >= -dragBack_ && next <= dragForward_) dragStops_ = next;
}

std::optional<Vec2> PadCursor::PushedDirection() {
    const Input& input = GetWorld().input;
    const auto axis = [&input](const char* negative, const char* positive) {
        return (input.GetKey(positive) ? 1.0f : 0.0f) - (input.GetKey(negative) ? 1.0f : 0.0f);
    };
    Vec2 d{axis(Input::kPadLeft, Input::kPadRight), axis(Input::kPadDown, Input::kPadUp)};
    if (d.x == 0 && d.y == 0) return std::nullopt;
    // A diagonal (1, 1) becomes about (0.71, 0.71), so Step and StepDrag measure it like a
    // straight push.
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = {d.x / length, d.y / length};
    bool fresh = false;
    for (const char* key : {Input::kPadLeft, Input::kPadRight, Input::kPadUp, Input::kPadDown})
        fresh = fresh || input.GetKeyDown(key);
    // Adding a second direction during a hold also counts as fresh: it steps at once and restarts
    // the delay.
    if (fresh) {
        heldFor_ = 0;
        repeatAt_ = RepeatDelay;
        return d;
    }
    // Unscaled time keeps the repeat pace the same when the game is slowed or sped up.
    heldFor_ += GetWorld().time.unscaledDeltaTime;
    if (heldFor_ < repeatAt_) return std::nullopt;
    // Moves on from the last due time rather than from now, so frame lengths do not slow the
    // average rate.
    repeatAt_ += RepeatInterval;
    return d;
}

void PadCursor::Update() {
    World& world = GetWorld();
    const Input& input = world.input;
    // Done before the state check, so a release ends the drag even while the game takes no input.
    if (!input.PadPointerHeld()) dragging_ = false;
    if (!TakesInput()) return;
    if (!cell_ || !cell_->ActiveInHierarchy() || !SolidBox(*cell_)) SnapToCharacter();
    if (CameraController* camera = CameraController::Instance.Get()) {
        const float turn = (input.GetKey(Input::kPadRightShoulder) ? 1.0f : 0.0f) -
                           (input.GetKey(Input::kPadLeftShoulder) ? 1.0f : 0.0f);
        if (turn != 0) camera->Turn(turn * TurnSpeed * world.time.unscaledDeltaTime);
    }
    if (input.GetKeyDown(Input::kPadY))
        if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->PressContextButton();
    if (input.GetKeyDown(Input::kPadA) && input.PadPointerHeld() && cell_)
        if (const auto* drag = cell_->GetComponent<IDragAlongAxis>()) {
            dragging_ = true;
            // The same point the cursor showed before the press, so the pointer does not jump when
            // the drag begins.
            dragFrom_ = TopOf(*cell_);
            dragStops_ = 0;
            drag->DragStops(dragBack_, dragForward_);
        }
    const std::optional<Vec2> direction = PushedDirection();
    if (!direction) return;
    // While a press is held on something that cannot be dragged, neither branch runs and the
    // cursor stays put.
    if (dragging_)
        StepDrag(*direction);
    else if (!input.PadPointerHeld())
        Step(*direction);
}

// After the camera has moved: the pointer goes where the cell (or the drag's stop) shows now.
void PadCursor::LateUpdate() {
    World& world = GetWorld();
    Input& input = world.input;
    const Camera* camera = world.MainCamera();
    screen_.reset();
    // A held press keeps its pointer even after the state stops taking input.
    if (camera && cell_ && (TakesInput() || input.PadPointerHeld())) {
        const Vec3 s = camera->WorldToScreenPoint(Point());
        if (s.z > 0) screen_ = Vec2{s.x, s.y};
    }
    input.PlacePadPointer(screen_);
    if (!marker) return;
    const bool show = screen_ && input.ControllerInUse();
    if (marker->ActiveSelf() != show) marker->SetActive(show);
    if (show) marker->SetPosition(Point() + Vec3::Up() * Lift);
}

void PadCursor::OnDisable() {
    // Withdraws the pointer, since no LateUpdate will refresh it while this is off.
    GetWorld().input.PlacePadPointer(std::nullopt);
}

void PadCursor::OnDestroy() {
    GetWorld().input.PlacePadPointer(std::nullopt);
}

}  // namespace stepstone

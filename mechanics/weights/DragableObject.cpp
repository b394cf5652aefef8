#include "mechanics/weights/DragableObject.h"

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Render.h"

namespace stepstone {

void DragableObject::Reflect(ClassBuilder<DragableObject>& c) {
    c.Field("minY", &DragableObject::minY);
    c.Field("maxY", &DragableObject::maxY);
    c.Rule("minY", [](const DragableObject& tile) { return tile.minY > tile.maxY ? "above maxY" : ""; });
    c.Field("step", &DragableObject::step);
    c.Operation("ChangeState", &DragableObject::ChangeState);
}

void DragableObject::Start() {
    CheckLevelData(*this);
}

// The pointer is read at the piece's own depth: at the camera's depth every pointer point would be the
// camera itself, and the piece could not move.
Vec3 DragableObject::PointerWorldPosition(Vec2 screen) const {
    return cam_ ? cam_->ScreenToWorldPoint({screen.x, screen.y, depth_}) : Owner().Position();
}

// A press only becomes a drag once it is held or moves: until then the state stays Playing, so a tap
// on the tile walks the character like any other.
void DragableObject::OnPointerDown() {
    if (!GameManager::Instance || GameManager::Instance->gameState != GameState::Playing) return;
    pressed_ = true;
    held_ = 0;
    pressedAt_ = GetWorld().input.MousePosition();
}

void DragableObject::StartDrag() {
    cam_ = GetWorld().MainCamera();
    if (!cam_ || !GameManager::Instance || GameManager::Instance->gameState != GameState::Playing) return;
    depth_ = cam_->WorldToScreenPoint(Owner().Position()).z;
    offset = Owner().Position() - PointerWorldPosition(pressedAt_);  // from where the finger came down
    isDragging = true;
    dragFrom_ = Owner().Position();
    CancelInvoke("ChangeState");
    GameManager::Instance->ChangeState(GameState::ObjectMove);
}

// Only the height follows the finger, so the piece stays over the spot it was built for.
void DragableObject::OnPointerDrag() {
    if (pressed_ && !isDragging) {
        held_ += GetWorld().time.deltaTime;
        const Vec2 moved = GetWorld().input.MousePosition() - pressedAt_;
        if (held_ + 1e-4f < HoldTime && moved.x * moved.x + moved.y * moved.y < MoveDistance * MoveDistance)
            return;
        StartDrag();
    }
    if (!isDragging) return;
    Vec3 at = Owner().Position();
    at.y =
        std::min(std::max(PointerWorldPosition(GetWorld().input.MousePosition()).y + offset.y, minY), maxY);
    Owner().SetPosition(at);
}

// The piece may now bridge a gap or have left one: the walkable area follows it.
void DragableObject::OnPointerUp() {
    pressed_ = false;
    if (!isDragging) return;
    isDragging = false;
    SolutionStep drag;
    drag.kind = SolutionStepKind::Drag;
    drag.from = dragFrom_;
    drag.to = Owner().Position();
    RecordAction(GetWorld(), drag);
    Invoke("ChangeState", ChangeStateDelay);
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void DragableObject::ChangeState() {
    if (GameManager::Instance && GameManager::Instance->gameState == GameState::ObjectMove)
        GameManager::Instance->ChangeState(GameState::Playing);
}

}  // namespace stepstone

#include "mechanics/weights/DragableObject.h"

#include "flow/GameManager.h"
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
Vec3 DragableObject::PointerWorldPosition() const {
    const Vec2 screen = GetWorld().input.MousePosition();
    return cam_ ? cam_->ScreenToWorldPoint({screen.x, screen.y, depth_}) : Owner().Position();
}

void DragableObject::OnPointerDown() {
    if (!GameManager::Instance || GameManager::Instance->gameState != GameState::Playing) return;
    cam_ = GetWorld().MainCamera();
    if (!cam_) return;
    depth_ = cam_->WorldToScreenPoint(Owner().Position()).z;
    offset = Owner().Position() - PointerWorldPosition();
    isDragging = true;
    CancelInvoke("ChangeState");
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::ObjectMove);
}

// Only the height follows the finger, so the piece stays over the spot it was built for.
void DragableObject::OnPointerDrag() {
    if (!isDragging) return;
    Vec3 at = Owner().Position();
    at.y = std::min(std::max(PointerWorldPosition().y + offset.y, minY), maxY);
    Owner().SetPosition(at);
}

// The piece may now bridge a gap or have left one: the walkable area follows it.
void DragableObject::OnPointerUp() {
    if (!isDragging) return;
    Invoke("ChangeState", ChangeStateDelay);
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void DragableObject::ChangeState() {
    if (GameManager::Instance && GameManager::Instance->gameState == GameState::ObjectMove)
        GameManager::Instance->ChangeState(GameState::Playing);
}

}  // namespace stepstone

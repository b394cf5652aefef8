#pragma once
// A piece the finger lifts and lowers: it follows the pointer up and down between its two heights.
// While it is held the camera stays put, as it does for a dragged block, and the walkable area follows
// it when it is let go.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Camera;

class DragableObject final : public Behaviour {
    STEPSTONE_COMPONENT(DragableObject)
  public:
    static void Reflect(ClassBuilder<DragableObject>& c);

    static constexpr float ChangeStateDelay = 0.2f;  // the release is not a walking tap
    static constexpr float HoldTime = 0.15f;         // a press held this long drags, as a block's does
    static constexpr float MoveDistance = 8;         // pixels a finger moves before its press drags

    bool isDragging = false;
    Vec3 offset;
    float minY = 0;
    float maxY = 10;
    float step = 1;

    void ChangeState();

    void Start() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

  private:
    Vec3 PointerWorldPosition(Vec2 screen) const;
    void StartDrag();

    Ref<Camera> cam_;
    float depth_ = 0;  // the press's distance from the camera, kept for the whole drag
    bool pressed_ = false;
    float held_ = 0;
    Vec2 pressedAt_;
    Vec3 dragFrom_;  // where the piece stood when the drag began
};

}  // namespace stepstone

#pragma once
// The game controller's cell cursor in play. The d-pad or the left stick moves it to the next cell in
// the pushed direction on the screen (the tops of the ground pieces and blocks); A presses the pointer
// on the cell under it, so a press and release there is a tap, and a press held on a block that slides
// drags it a stop per push along its axis. The shoulder buttons turn the camera and Y presses the
// context button on offer. The marker shows only while the controller is the input last used.

#include <optional>
#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class PadCursor final : public Behaviour {
    STEPSTONE_COMPONENT(PadCursor)
  public:
    static void Reflect(ClassBuilder<PadCursor>& c);

    static constexpr float RepeatDelay = 0.4f;      // real seconds a held push waits before repeating
    static constexpr float RepeatInterval = 0.15f;  // real seconds between repeated steps
    static constexpr float TurnSpeed = 90;          // degrees per real second while a shoulder is held
    static constexpr float Lift = 0.04f;            // the marker floats this far above the cell's top

    Ref<SceneObject> marker;  // drawn on the cell

    // The piece whose top the cursor is on, and that top's centre.
    SceneObject* Cell() const { return cell_.Get(); }
    Vec3 Point() const;
    // Where the controller's pointer is placed on the screen, if it is.
    std::optional<Vec2> ScreenPoint() const { return screen_; }

    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

  private:
    bool TakesInput() const;
    void Step(Vec2 direction);
    void StepDrag(Vec2 direction);
    void SnapToCharacter();
    std::vector<SceneObject*> Cells() const;
    std::optional<Vec2> PushedDirection();

    Ref<SceneObject> cell_;
    std::optional<Vec2> screen_;
    bool dragging_ = false;
    Vec3 dragFrom_;
    int dragStops_ = 0, dragBack_ = 0, dragForward_ = 0;
    float heldFor_ = 0, repeatAt_ = 0;
};

}  // namespace stepstone

#pragma once
// Keyboard focus over the menus' buttons: Tab (or Down) moves it to the next shown, interactable button
// in layout order (top row first, left to right), Shift+Tab (or Up) back, Return presses the focused
// one. The focused button carries `Button::focused`, which the UI backend draws as an outline. Left and
// Right are left to the screens (a carousel turns with them), so focus never competes with them.

#include "platform/core/Reflection.h"

namespace stepstone {

class Button;
class SceneObject;
class World;

class KeyboardFocus {
  public:
    // Run once per frame by the screen that owns the keys; true when it used a key this frame. With
    // `within`, only the buttons under that object take the focus (a panel over other controls).
    bool Update(World& world, const SceneObject* within = nullptr);
    Button* Focused() const { return focused_.Get(); }
    void Clear();

  private:
    Ref<Button> focused_;
};

}  // namespace stepstone

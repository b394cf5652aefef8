#pragma once
// What every menu and HUD button handler does first: a medium haptic (vibration permitting), then
// the "click" sound.
//     void PauseUI::PauseClick() { ClickFeedback(*this); ... }

namespace stepstone {

class Component;

void ClickFeedback(const Component& requester);

}  // namespace stepstone

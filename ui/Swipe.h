#pragma once
// The menus' sideways swipe: the finger's travel from going down to coming up, when it is longer than
// the threshold. The sign of its x decides, even for a mostly vertical swipe; mouse drags count the same
// way on desktop, and so do the arrow keys (Left as a swipe right, which brings the previous page).
//     if (const int side = DetectSwipe(GetWorld().input, swipeThreshold, fingerDownPosition,
//                                      fingerUpPosition)) ...

#include "platform/core/Math.h"

namespace stepstone {

class Input;

// Run once per frame: remembers where the finger went down, and on the frame it comes up returns +1
// (swiped right, or Left pressed), -1 (swiped left, or Right pressed) or 0 (too short, straight up or
// down, or no release this frame).
int DetectSwipe(const Input& input, float threshold, Vec2& fingerDownPosition, Vec2& fingerUpPosition);

}  // namespace stepstone

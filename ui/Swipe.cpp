/*
 * Turns arrow keys or a press and release into a page direction, keeping the press point in the
 * caller's variables between frames.
 */
#include "ui/Swipe.h"

#include "platform/input/Input.h"

namespace stepstone {

int DetectSwipe(const Input& input, float threshold, Vec2& fingerDownPosition, Vec2& fingerUpPosition) {
    if (input.GetKeyDown("Left")) return 1;
    if (input.GetKeyDown("Right")) return -1;
    if (input.GetMouseButtonDown(0)) fingerDownPosition = input.MousePosition();
    if (!input.GetMouseButtonUp(0)) return 0;
    fingerUpPosition = input.MousePosition();
    const Vec2 d{fingerUpPosition.x - fingerDownPosition.x, fingerUpPosition.y - fingerDownPosition.y};
    // Squared lengths avoid a root; at threshold 50, a drag of (30, 40) gives 2500 and is still
    // too short.
    if (d.x * d.x + d.y * d.y <= threshold * threshold) return 0;
    return d.x > 0 ? 1 : d.x < 0 ? -1 : 0;
}

}  // namespace stepstone

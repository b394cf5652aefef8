/*
 * Moves a single focus mark among the pressable buttons and presses the marked one from the
 * keyboard. Each handled move key builds the button order afresh, so no list can go stale between
 * frames, and the focus itself is kept only as a handle and the button's `focused` flag, which
 * change together.
 */
#include "platform/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {
namespace {

// The buttons a player could press now, top-left to bottom-right (screen y grows upwards).
std::vector<Button*> FocusOrder(const World& world, const SceneObject* within) {
    std::vector<std::pair<std::pair<float, float>, Button*>> keyed;
    for (Component* control : world.UIControls()) {
        auto* button = dynamic_cast<Button*>(control);
        if (!button || !button->CanPress()) continue;
        if (within && &button->Owner() != within && !button->Owner().IsChildOf(within)) continue;
        const ScreenRect rect = ScreenRectOf(button->Owner());
        // The key sorts by top edge, negated so higher comes first, then by x. Rounding puts tops
        // of 499.8 and 500.3 in one row, 500.
        keyed.push_back({{-std::round(rect.y + rect.height), rect.x}, button});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Button*> order;
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

}  // namespace

void KeyboardFocus::Clear() {
    if (focused_) focused_->focused = false;
    focused_ = nullptr;
}

bool KeyboardFocus::Update(World& world, const SceneObject* within) {
    const Input& input = world.input;
    if (focused_ && !focused_->CanPress()) Clear();  // it was hidden or disabled
    if (input.GetKeyDown("Return") || input.GetKeyDown("Keypad_Enter")) {
        if (!focused_) return false;
        // A listener may clear or move the focus during the press, so the call goes through its
        // own handle.
        const Ref<Button> pressed = focused_;
        pressed->Press();
        return true;
    }
    const bool shift = input.GetKey("Left_Shift") || input.GetKey("Right_Shift");
    const bool tab = input.GetKeyDown("Tab");
    const bool back = (tab && shift) || input.GetKeyDown("Up");
    if (!back && !tab && !input.GetKeyDown("Down")) return false;
    const std::vector<Button*> order = FocusOrder(world, within);
    // The key counts as used even when there is nothing to focus.
    if (order.empty()) return true;
    const auto at = std::find(order.begin(), order.end(), focused_.Get());
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t index = 0;
    // Adding `count - 1` steps back without going negative: from 0 of 3, (0 + 2) % 3 = 2. With no
    // focus in the list, Tab starts at the first and back at the last.
    if (at != order.end())
        index = ((at - order.begin()) + (back ? count - 1 : 1)) % count;
    else if (back)
        index = count - 1;
    Clear();
    focused_ = Ref<Button>(order[static_cast<std::size_t>(index)]);
    focused_->focused = true;
    return true;
}

}  // namespace stepstone

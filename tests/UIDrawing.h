#pragma once
// What the UI layer drew last in its latest frame, i.e. on top of everything else: tests find an open
// drop-down list by it and tap its entries where they are drawn.

#include <imgui/imgui.h>

#include <algorithm>
#include <cfloat>

#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "platform/ui/imgui/UILayer.h"

namespace stepstone::test {

// In screen pixels with the origin at the bottom-left, like ScreenRectOf; empty when nothing was drawn.
inline ScreenRect TopmostDrawing(const UILayer& layer, const Screen& screen) {
    const ImDrawData* data = layer.DrawData();
    if (!data || data->CmdListsCount == 0) return {};
    const ImDrawList* top = data->CmdLists[data->CmdListsCount - 1];
    if (top->VtxBuffer.Size == 0) return {};
    float left = FLT_MAX, right = -FLT_MAX, upper = FLT_MAX, lower = -FLT_MAX;  // ImGui's y runs down
    for (const ImDrawVert& v : top->VtxBuffer) {
        left = std::min(left, v.pos.x), right = std::max(right, v.pos.x);
        upper = std::min(upper, v.pos.y), lower = std::max(lower, v.pos.y);
    }
    return {left, static_cast<float>(screen.height) - lower, right - left, lower - upper};
}

}  // namespace stepstone::test

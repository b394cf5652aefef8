#pragma once
// What the UI layer drew last in its latest frame, i.e. on top of everything else: tests find an open
// drop-down list by it and tap its entries where they are drawn, and measure the text drawn there.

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

// The height in pixels of the tallest glyph drawn inside `area` (origin bottom-left), either by the topmost
// drawing alone or by everything under it; 0 when no text lies there. A glyph is a triangle whose corners
// all sample the font atlas away from its white pixel, where plain shapes sample, over more than one row.
inline float TallestGlyph(const UILayer& layer, const Screen& screen, const ScreenRect& area, bool topmost) {
    const ImDrawData* data = layer.DrawData();
    if (!data || data->CmdListsCount == 0) return 0;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const auto sampled = [&](const ImDrawVert& v) { return v.uv.x != white.x || v.uv.y != white.y; };
    const float areaTop = static_cast<float>(screen.height) - (area.y + area.height);  // ImGui's y runs down
    float tallest = 0;
    const int first = topmost ? data->CmdListsCount - 1 : 0;
    const int end = topmost ? data->CmdListsCount : data->CmdListsCount - 1;
    for (int l = first; l < end; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawVert* corner[3];
                for (unsigned k = 0; k < 3; ++k)
                    corner[k] = &list.VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
                if (!sampled(*corner[0]) || !sampled(*corner[1]) || !sampled(*corner[2])) continue;
                // An outline samples one row of the atlas's baked lines; a glyph spans rows.
                if (corner[0]->uv.y == corner[1]->uv.y && corner[1]->uv.y == corner[2]->uv.y) continue;
                float upper = FLT_MAX, lower = -FLT_MAX, left = FLT_MAX, right = -FLT_MAX;
                for (const ImDrawVert* v : corner) {
                    upper = std::min(upper, v->pos.y), lower = std::max(lower, v->pos.y);
                    left = std::min(left, v->pos.x), right = std::max(right, v->pos.x);
                }
                if (left >= area.x && right <= area.x + area.width && upper >= areaTop &&
                    lower <= areaTop + area.height)
                    tallest = std::max(tallest, lower - upper);
            }
    }
    return tallest;
}

}  // namespace stepstone::test

/*
 * Plays replay pointer events as DOM touches on the page's canvas and reads two replay settings
 * from the page's Module object. The EM_JS blocks are JavaScript bodies that C++ calls like plain
 * functions. TouchTheCanvas sends them one pointer event at a time and hands every other kind back
 * to its caller. The touches still down are kept on the page, in Module.pageTouches, so a drag can
 * span many calls.
 */
#include "platform/app/web/PageTouch.h"

#include <emscripten/emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(int, stepstone_page_wants_touch, (), { return Module['touchReplay'] ? 1 : 0; });
EM_JS(int, stepstone_page_replay_speed, (), { return Module['replaySpeed'] | 0; });

// A point of the game's screen (drawing-buffer pixels, origin bottom-left) as a touch at the whole CSS
// pixel over it; the touches still down are listed with every event, as a browser lists them.
EM_JS(void, stepstone_page_touch, (int phase, int id, float x, float y), {
    var canvas = Module['canvas'];
    var down = Module['pageTouches'] || (Module['pageTouches'] = {});
    var rect = canvas.getBoundingClientRect();
    var clientX = rect.left + Math.round(x * rect.width / canvas.width);
    var clientY = rect.top + Math.round((canvas.height - y) * rect.height / canvas.height);
    var touch = new Touch({identifier: id, target: canvas, clientX: clientX, clientY: clientY,
                           pageX: clientX, pageY: clientY, screenX: clientX, screenY: clientY});
    if (phase === 2) delete down[id]; else down[id] = touch;
    var all = Object.keys(down).map(function (key) { return down[key]; });
    canvas.dispatchEvent(new TouchEvent(['touchstart', 'touchmove', 'touchend'][phase],
        {touches: all, targetTouches: all, changedTouches: [touch], bubbles: true, cancelable: true}));
});
// clang-format on

namespace stepstone {

bool PageWantsTouchReplay() {
    return stepstone_page_wants_touch() != 0;
}

int PageReplaySpeed() {
    constexpr int kFastest = 16;
    // An unset speed arrives as 0, because `| 0` turns undefined into 0, and becomes 1; 40 becomes
    // 16.
    return std::clamp(stepstone_page_replay_speed(), 1, kFastest);
}

std::vector<InputEvent> TouchTheCanvas(std::span<const InputEvent> events) {
    std::vector<InputEvent> rest;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEventKind::PointerDown:
                // The first argument indexes the event names touchstart, touchmove and touchend.
                // Phase 2 also drops the id from the down list before dispatching, so a lifted
                // finger appears only in changedTouches.
                stepstone_page_touch(0, e.pointerId, e.x, e.y);
                break;
            case InputEventKind::PointerMove:
                stepstone_page_touch(1, e.pointerId, e.x, e.y);
                break;
            case InputEventKind::PointerUp:
                stepstone_page_touch(2, e.pointerId, e.x, e.y);
                break;
            default:
                rest.push_back(e);
                break;
        }
    }
    return rest;
}

}  // namespace stepstone

#pragma once
// Input played as the browser's own touch events on the page's canvas, so that it takes the whole way a
// finger's touch takes (the browser, SDL, the window's finger handling) instead of going straight into
// the world's input. The browser test plays a solution's drags this way.

#include <span>
#include <vector>

#include "platform/input/InputScript.h"

namespace stepstone {

// Whether the page asks for a replay's pointer input to go in as touches (index.html?touch=1).
bool PageWantsTouchReplay();

// The game frames a replay plays per display frame, drawing the last of them (index.html?speed=N; 1 when
// not asked for). The frames are the same, the pictures fewer.
int PageReplaySpeed();

// Dispatches the pointer events as touches on the canvas, where the window's next event pump finds them;
// returns the other events (keys), which go in as before.
std::vector<InputEvent> TouchTheCanvas(std::span<const InputEvent> events);

}  // namespace stepstone

#pragma once
// What the starting camera sees. Turning the camera is free, so only a level whose idea is the camera
// asks this: with the camera held still, a tap reaches only the block tops in view.

#include "tools/solve/Walk.h"

namespace stepstone::solve {

bool InStartingView(const Level& level, const State& state, const Surface& surface, int column);

}  // namespace stepstone::solve

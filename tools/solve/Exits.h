#pragma once
// Keys, the door and the exit: walking into a key takes it, the last key opens the door, and walking
// into the exit finishes the level.

#include "tools/solve/Walk.h"

namespace stepstone::solve {

bool AllKeys(const Level& level, const State& state);
void CloseDoor(const Level& level, const State& state, Surface& surface);
void TakeKeysAndFinish(const Level& level, const Rules& rules, const Surface& surface, State& state);

}  // namespace stepstone::solve

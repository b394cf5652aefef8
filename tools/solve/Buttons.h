#pragma once
// Floor buttons: stepping on one raises its block into place, once and for good.

#include "tools/solve/Walk.h"

namespace stepstone::solve {

void RaiseRisers(const Level& level, const State& state, Surface& surface);
void PressButtons(const Level& level, const Rules& rules, const Surface& surface, State& state);

}  // namespace stepstone::solve

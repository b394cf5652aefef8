#pragma once
// Spike fields and their levers: a raised field kills whoever steps in, so the walk keeps out of it; the
// spike button, offered while the character stands by a lever, toggles every field of that lever.

#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

bool Raised(const Level& level, const State& state, int field);
// Marks the columns whose top a raised field lies on.
void MarkSpikes(const Level& level, const State& state, Surface& surface);
// Whether the navigation, which knows nothing of spikes or bombs, takes no way from `from` to `to` through
// a raised field or a live bomb.
bool WayAvoidsSpikes(const Level& level, const Surface& surface, int from, int to);
// A pull of each lever the character stands by.
void AddPulls(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out);

}  // namespace stepstone::solve

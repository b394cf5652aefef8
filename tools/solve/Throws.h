#pragma once
// Fans and chains: stepping onto one carries the character to its far end, a fan by a throw (again
// whenever the character steps on), a chain by a ride on its hook (once: its triggers then switch off).
// The character lands where the far end has ground as the level is now; with none it would fall in the
// water, which is no action a plan takes. A walk never passes over a fan or a chain's grab: it would be
// carried off there.

#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

// Fans are numbered first, then chains.
const Throw& ThrowOf(const Level& level, int index);
void MarkThrows(const Level& level, const State& state, Surface& surface);
void AddThrows(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out);

}  // namespace stepstone::solve

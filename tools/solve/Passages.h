#pragma once
// Ladders and teleports: standing on a passage's foot shows the context button, and pressing it carries the
// character to the passage's other end.

#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

// Ladders are numbered first, then teleports.
const Passage& PassageOf(const Level& level, int index);
Family FamilyOfPassage(const Level& level, int index);
void AddPresses(const Level& level, const Rules& rules, const State& state, const Surface& surface,
                std::vector<Next>& out);

}  // namespace stepstone::solve

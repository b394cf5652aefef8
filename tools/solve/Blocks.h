#pragma once
// Movable blocks: sliders (x or z), low blocks raised by a drag (y), and tied pairs that move together
// and opposite.

#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

void RaiseBlocks(const Level& level, const State& state, Surface& surface);
Family FamilyOf(const Block& block);
// Every drag the character's place allows: a block carrying the character (or its partner doing so)
// takes no finger, and no block passes through the character on its way.
void AddDrags(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out);

}  // namespace stepstone::solve

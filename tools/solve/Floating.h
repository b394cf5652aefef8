#pragma once
// Floating tiles: the finger lifts or lowers a tile between its limits; at a whole height it joins the
// ground beside it at that height.

#include <string>
#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

void RaiseTiles(const Level& level, const State& state, Surface& surface);
void AddLifts(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out);
// The replay's drag for a lift: past a limit, where the tile is held exactly, or to the height itself.
std::string LiftScript(const Level& level, const State& state, const Move& move);

}  // namespace stepstone::solve

#pragma once
// Writes a play of the model as a solution file the game's replay plays: world points of block tops
// and block centres, with the waits the game's pieces take.

#include <string>
#include <vector>

#include "tools/solve/Moves.h"

namespace stepstone::solve {

// A tap on the top of a block, and the wait for the walk it starts.
std::string TapOn(const Cell& cell);
std::string ScriptOf(const Level& level, const std::vector<Move>& moves, const std::string& comment);
// Actions (taps, drags, presses, slides) in a solution file; -1 when it cannot be read.
int ActionsIn(const std::string& file);

}  // namespace stepstone::solve

#pragma once
// Carried pieces: the character picks a coloured piece up where it lies (one at a time) and puts it in an
// empty receptacle of its colour, which raises a block or a key for good.

#include <string>
#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

void RaiseFilled(const Level& level, const State& state, Surface& surface);
// A key a receptacle raises can be taken only once it has risen.
bool KeyRisen(const Level& level, const State& state, int key);
void AddCarries(const Level& level, const Rules& rules, const State& state, const Surface& surface,
                std::vector<Next>& out);
// The replay's lines for a press, with the wait for what it raises.
std::string CarryScript(const Move& move);

}  // namespace stepstone::solve

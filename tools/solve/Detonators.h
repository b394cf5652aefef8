#pragma once
// Detonators: standing by one, the player fires it; once the spark has run and the dust settled, the
// blocks its blast hides are gone and those it shows are there, for good.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

// Reads a detonator placed at `path` (its Detonator component and its node); `blocks` names the level's
// ground blocks by path. The blocks it hides or shows leave the level's fixed ground.
bool ReadDetonator(const Json& node, const std::string& path, const Cell& stand,
                   const std::map<std::string, Cell>& blocks, Level& level, std::string* error);
// Takes the cleared blocks away and puts the fallen ones in, as the detonators fired so far leave them.
void ApplyBlasts(const Level& level, const State& state, Surface& surface);
// A press of each unfired detonator the character stands by.
void AddBlasts(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out);

}  // namespace stepstone::solve

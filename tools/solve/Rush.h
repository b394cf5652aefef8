#pragma once
// The rush player: a newcomer who heads for the nearest key it can reach, then for the exit, and when
// neither is in reach takes whatever single action brings the one it wants closer.

#include <vector>

#include "tools/solve/Moves.h"

namespace stepstone::solve {

struct RushResult {
    bool finished = false;
    std::vector<Move> moves;
};

RushResult Rush(const Level& level);

}  // namespace stepstone::solve

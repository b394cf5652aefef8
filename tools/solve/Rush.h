#pragma once
// The rush player: a newcomer who heads for the nearest key it can reach, then for the exit; else picks up
// the nearest piece or stone something waits for and carries it to the nearest place that takes it; and
// when none of these is in reach takes whatever single action brings the key or exit it wants closer. It
// never waits for a hazard: it sets off as soon as the last action is done, so it is played from every moment
// of the hazards' loops it could have begun in.

#include <vector>

#include "tools/solve/Moves.h"

namespace stepstone::solve {

struct RushResult {
    bool finished = false;  // from some start moment
    int starts = 1;         // start moments played
    int finishedStarts = 0;
    std::vector<Move> moves;  // a play that fails, where there is one
};

RushResult Rush(const Level& level);
// One play, begun `phase` seconds into every hazard's loop; false in `finished` when it is stuck or hit.
RushResult RushFrom(const Level& level, double phase);

}  // namespace stepstone::solve

#pragma once
// Exhaustive search of a level's states: the fewest actions to the exit, the distinct plans that take
// that few, and the states from which the exit can no longer be reached.

#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

State StartState(const Level& level);
std::vector<Next> Successors(const Level& level, const Rules& rules, const State& state);
std::vector<int> Passed(const Level& level, const Surface& surface, int from, int to);
// Walks the character to `column`, taking the keys and pressing the buttons met on a shortest way there and
// at its end.
void WalkTo(const Level& level, const Rules& rules, const Surface& surface, State& state, int column);

struct SearchResult {
    bool solved = false;
    bool proven = false;  // every state was seen within the limit
    int minActions = -1;
    int optimalSolutions = 0;  // distinct plans of that length (capped at kPlanCap)
    long states = 0;
    long deadEnds = 0;
    std::vector<Move> solution;  // one of the shortest
    std::vector<Move> deadEnd;   // a shortest way into a state the exit cannot be reached from
};

constexpr int kPlanCap = 100;
constexpr long kStateLimit = 2000000;

SearchResult Search(const Level& level, const Rules& rules);

}  // namespace stepstone::solve

#pragma once
// Where the character can walk: the top of every column of blocks, and the columns joined to its own.
// The walkable area follows the game's navigation rules: a step up or down of even half a block is too
// high (the agent climbs a quarter), and columns that touch only at a corner do not connect (the area
// keeps off every edge).

#include <climits>
#include <vector>

#include "tools/solve/Model.h"

namespace stepstone::solve {

constexpr int kNoGround = INT_MIN;
constexpr int kClosed = INT_MIN + 1;  // the door stands there: solid, but nobody walks through it

struct Surface {
    std::vector<int> top;      // per column: the height of its highest block, or kNoGround / kClosed
    std::vector<int> owner;    // per column: the movable block on top, or -1
    std::vector<bool> deadly;  // per column: stepping in kills
    std::vector<bool> stop;    // per column, where set: a walk ends here (a pan that carries it off)
};

Surface SurfaceOf(const Level& level, const State& state);
void Raise(const Level& level, Surface& surface, const Cell& cell, int owner);
// Steps from `from` to every column (-1 where it cannot walk); a deadly column is never entered.
std::vector<int> Distances(const Level& level, const Surface& surface, int from);
Cell CellOf(const Level& level, const Surface& surface, int column);

}  // namespace stepstone::solve

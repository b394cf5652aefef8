/*
 * Handles tiles the finger moves up and down in their column. The state holds each tile's offset
 * from its starting height; RaiseTiles puts the tiles on the surface, AddLifts offers the other
 * whole heights within the limits, and LiftScript writes a chosen lift as a drag.
 */
#include "tools/solve/Floating.h"

#include "tools/solve/Search.h"

namespace stepstone::solve {

namespace {

Cell TileAt(const FloatingTile& tile, int offset) {
    return {tile.start.x, tile.start.y + offset, tile.start.z};
}

}  // namespace

void RaiseTiles(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.tiles.size() && i < state.heights.size(); ++i)
        Raise(level, surface, TileAt(level.tiles[i], state.heights[i]), -1);
}

// A tile under the character, or over it in its column, is not moved.
void AddLifts(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out) {
    if (rules.frozen == Family::FloatingTile) return;
    for (std::size_t i = 0; i < level.tiles.size(); ++i) {
        const FloatingTile& tile = level.tiles[i];
        if (level.Column(tile.start.x, tile.start.z) == state.column) continue;
        for (int stop = tile.lo; stop <= tile.hi; ++stop) {
            if (stop == state.heights[i]) continue;
            State next = state;
            next.heights[i] = static_cast<int8_t>(stop);
            // The surface is rebuilt with the tile moved, and the lift is dropped if the height
            // under the character would change.
            if (SurfaceOf(level, next).top[state.column] != surface.top[state.column]) continue;
            out.push_back({{Move::Lift, 0, static_cast<int>(i), stop}, next});
        }
    }
}

std::string LiftScript(const Level& level, const State& state, const Move& move) {
    const FloatingTile& tile = level.tiles[move.block];
    const Cell from = TileAt(tile, state.heights[move.block]);
    // Aims one cell beyond a limit, and exactly at heights between. With a start height of 2 and
    // limits 0 and 3, a lift to 3 drags to height 6, and a lift to 2 drags to height 4.
    const int past = move.offset == tile.lo ? -1 : move.offset == tile.hi ? 1 : 0;
    const Cell to = TileAt(tile, move.offset + past);
    return "drag " + std::to_string(from.x) + ' ' + std::to_string(from.y) + ' ' + std::to_string(from.z) +
           " to " + std::to_string(to.x) + ' ' + std::to_string(to.y) + ' ' + std::to_string(to.z) +
           "\nwait still\n";
}

}  // namespace stepstone::solve

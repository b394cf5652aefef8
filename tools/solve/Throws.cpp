/*
 * Gives fans and chains one shared numbering, marks their starting cells as not to be walked on,
 * and builds the successor state for stepping onto one. The marks close those cells to the
 * distance search, so a throw is reached through a neighbouring cell and the last step is added by
 * hand. Ridden chains drop out of both the marking and the successors.
 */
#include "tools/solve/Throws.h"

#include "tools/solve/Buttons.h"
#include "tools/solve/Exits.h"
#include "tools/solve/Search.h"

namespace stepstone::solve {

namespace {

bool OnGrid(const Level& level, const Cell& cell) {
    return cell.x >= level.minX && cell.x <= level.maxX && cell.z >= level.minZ && cell.z <= level.maxZ;
}

bool Ridden(const Level& level, const State& state, int index) {
    const int fans = static_cast<int>(level.fans.size());
    // With 3 fans, index 4 is the second chain and reads bit 1; a fan has no bit and so can be
    // taken again.
    return index >= fans && (state.ridden & (1u << (index - fans)));
}

}  // namespace

const Throw& ThrowOf(const Level& level, int index) {
    const int fans = static_cast<int>(level.fans.size());
    return index < fans ? level.fans[index] : level.chains[index - fans];
}

void MarkThrows(const Level& level, const State& state, Surface& surface) {
    const int throws = static_cast<int>(level.fans.size() + level.chains.size());
    for (int i = 0; i < throws; ++i) {
        const Cell& from = ThrowOf(level, i).from;
        if (!OnGrid(level, from) || Ridden(level, state, i)) continue;
        const int column = level.Column(from.x, from.z);
        // Matched by height, so a start buried under a raised block carries nobody off.
        if (surface.top[column] == from.y) surface.deadly[column] = true;
    }
}

void AddThrows(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out) {
    const int fans = static_cast<int>(level.fans.size());
    const int throws = static_cast<int>(level.fans.size() + level.chains.size());
    const std::vector<int> distance = Distances(level, surface, state.column);
    for (int i = 0; i < throws; ++i) {
        if ((i < fans ? Family::Fan : Family::Chain) == rules.frozen || Ridden(level, state, i)) continue;
        const Throw& piece = ThrowOf(level, i);
        if (!OnGrid(level, piece.from) || !OnGrid(level, piece.to)) continue;
        const int from = level.Column(piece.from.x, piece.from.z), to = level.Column(piece.to.x, piece.to.z);
        if (surface.top[from] != piece.from.y || surface.top[to] != piece.to.y || surface.deadly[to])
            continue;
        // The last step onto it comes from a neighbour the character can walk to; a key or a button on a
        // shortest way there is met on the way.
        const int x = from % level.Width(), z = from / level.Width();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int nearest = -1;
        for (const auto& step : steps) {
            const int nx = x + step[0], nz = z + step[1];
            if (nx < 0 || nz < 0 || nx >= level.Width() || nz >= level.Depth()) continue;
            const int beside = nz * level.Width() + nx;
            if (distance[beside] < 0 || surface.top[beside] != piece.from.y) continue;
            // On a tie the earlier direction wins, so the same state gives the same walk.
            if (nearest < 0 || distance[beside] < distance[nearest]) nearest = beside;
        }
        if (nearest < 0) continue;
        State next = state;
        // The order counts: the walk starts from the old column, so it has to run before the
        // column becomes the landing. The two calls that follow then see the landing column, on
        // the surface as it was before the move.
        WalkTo(level, rules, surface, next, nearest);
        next.column = to;
        if (i >= fans) next.ridden |= static_cast<uint8_t>(1u << (i - fans));
        TakeKeysAndFinish(level, rules, surface, next);
        PressButtons(level, rules, surface, next);
        out.push_back({{Move::Throw, from, i}, next});
    }
}

}  // namespace stepstone::solve

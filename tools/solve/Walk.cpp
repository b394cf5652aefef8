/*
 * Builds the height map of a state and measures walks over it. Heights come first, from the ground
 * and the movable pieces, and the deadly marks last, since spikes and throws are matched against
 * the finished tops. The distance search then spreads breadth first over columns of equal height.
 */
#include "tools/solve/Walk.h"

#include <deque>

#include "tools/solve/Beams.h"
#include "tools/solve/Blocks.h"
#include "tools/solve/Buttons.h"
#include "tools/solve/Carried.h"
#include "tools/solve/Detonators.h"
#include "tools/solve/Exits.h"
#include "tools/solve/Floating.h"
#include "tools/solve/Scales.h"
#include "tools/solve/Spikes.h"
#include "tools/solve/Throws.h"

namespace stepstone::solve {

void Raise(const Level& level, Surface& surface, const Cell& cell, int owner) {
    if (cell.x < level.minX || cell.x > level.maxX || cell.z < level.minZ || cell.z > level.maxZ) return;
    const int column = level.Column(cell.x, cell.z);
    // A closed column stays closed whatever is raised in it, which is why the door has to be set
    // before the ground.
    if (surface.top[column] == kClosed) return;
    // An equal height changes nothing, so the first owner keeps the column.
    if (surface.top[column] == kNoGround || cell.y > surface.top[column]) {
        surface.top[column] = cell.y;
        surface.owner[column] = owner;
    }
}

Surface SurfaceOf(const Level& level, const State& state) {
    const int columns = level.Width() * level.Depth();
    Surface surface{std::vector<int>(columns, kNoGround),
                    std::vector<int>(columns, -1),
                    std::vector<bool>(columns, false),
                    {}};
    CloseDoor(level, state, surface);
    for (const Cell& cell : level.ground) Raise(level, surface, cell, -1);
    RaiseRisers(level, state, surface);
    RaiseFilled(level, state, surface);
    RaiseBlocks(level, state, surface);
    ApplyBlasts(level, state, surface);
    RaiseTiles(level, state, surface);
    RaisePans(level, state, surface);
    MarkSpikes(level, state, surface);
    MarkBeamPieces(level, state, surface);
    MarkThrows(level, state, surface);
    return surface;
}

std::vector<int> Distances(const Level& level, const Surface& surface, int from) {
    std::vector<int> distance(surface.top.size(), -1);
    // kClosed + 1 lies just above both markers, so a start without ground or in the door gives -1
    // throughout, even for itself.
    if (surface.top[from] < kClosed + 1) return distance;
    std::deque<int> open{from};
    distance[from] = 0;
    while (!open.empty()) {
        const int column = open.front();
        open.pop_front();
        // A stop column gets its distance but leads no further; the start is exempt, so a
        // character standing on one can walk off.
        if (column != from && !surface.stop.empty() && surface.stop[column]) continue;
        const int x = column % level.Width(), z = column / level.Width();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], nz = z + step[1];
            if (nx < 0 || nz < 0 || nx >= level.Width() || nz >= level.Depth()) continue;
            const int next = nz * level.Width() + nx;
            if (distance[next] >= 0 || surface.top[next] != surface.top[column] || surface.deadly[next])
                continue;
            distance[next] = distance[column] + 1;
            open.push_back(next);
        }
    }
    return distance;
}

Cell CellOf(const Level& level, const Surface& surface, int column) {
    // With a width of 5 and minX of -1, column 12 is x 2 - 1 = 1, in row 2 counted from minZ.
    return {column % level.Width() + level.minX, surface.top[column], column / level.Width() + level.minZ};
}

}  // namespace stepstone::solve

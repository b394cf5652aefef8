/*
 * Decides whether a block top is in sight by casting a ray from it toward the camera and looking
 * for a ground cell, a block at its current offset or a risen riser in the way.
 */
#include "tools/solve/Camera.h"

#include <algorithm>
#include <cmath>

namespace stepstone::solve {

namespace {

// The camera starts behind the level (-z), looking down at 45 degrees.
constexpr double kToCamera[3] = {0, 0.70710678, -0.70710678};

bool RayHitsBox(const double from[3], const Cell& box) {
    double near = 0, far = 1e9;
    const double centre[3] = {double(box.x), double(box.y), double(box.z)};
    for (int a = 0; a < 3; ++a) {
        const double lo = centre[a] - 0.5, hi = centre[a] + 0.5;
        // The ray has no x component, so dividing by it is impossible: it either runs between the
        // box's two x faces or misses the box.
        if (std::abs(kToCamera[a]) < 1e-12) {
            if (from[a] <= lo || from[a] >= hi) return false;
            continue;
        }
        double t1 = (lo - from[a]) / kToCamera[a], t2 = (hi - from[a]) / kToCamera[a];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near >= far) return false;
    }
    return true;
}

}  // namespace

bool InStartingView(const Level& level, const State& state, const Surface& surface, int column) {
    const Cell top = CellOf(level, surface, column);
    // The ray starts just over the top face, which lies 0.5 above the cell's centre. A front
    // neighbour one level higher spans about 0.71 to 1.34 along it, so it hides the top.
    const double from[3] = {double(top.x), top.y + 0.55, double(top.z)};
    auto hides = [&](const Cell& cell) { return !(cell == top) && RayHitsBox(from, cell); };
    if (std::any_of(level.ground.begin(), level.ground.end(), hides)) return false;
    for (std::size_t i = 0; i < level.blocks.size(); ++i)
        if (hides(level.blocks[i].At(state.offsets[i]))) return false;
    for (std::size_t i = 0; i < level.buttons.size(); ++i)
        if ((state.buttons & (1u << i)) && hides(level.risers[level.buttons[i].riser])) return false;
    return true;
}

}  // namespace stepstone::solve

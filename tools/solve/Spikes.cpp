/*
 * Works out which spike fields are up from the lever bits of a state, marks their columns deadly
 * on a surface, and turns lever pulls into successor states. The surface needs its final heights
 * before the marking, since a field counts when it is the top of its column. The way check then
 * reads those deadly marks rather than the state.
 */
#include "tools/solve/Spikes.h"

#include <algorithm>

namespace stepstone::solve {

bool Raised(const Level& level, const State& state, int field) {
    bool raised = level.spikes[field].raised;
    for (std::size_t i = 0; i < level.levers.size(); ++i) {
        const std::vector<int>& fields = level.levers[i].fields;
        // Toggles add up by parity: a field up at the start is down after one of its levers is
        // pulled and up again after two. Listed twice under one lever, it is unmoved by it.
        if (state.levers & (1u << i)) raised ^= std::count(fields.begin(), fields.end(), field) % 2 == 1;
    }
    return raised;
}

void MarkSpikes(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.spikes.size(); ++i) {
        const Cell& cell = level.spikes[i].cell;
        if (cell.x < level.minX || cell.x > level.maxX || cell.z < level.minZ || cell.z > level.maxZ)
            continue;
        const int column = level.Column(cell.x, cell.z);
        // A block raised over the field covers it.
        if (surface.top[column] == cell.y && Raised(level, state, static_cast<int>(i)))
            surface.deadly[column] = true;
    }
}

bool WayAvoidsSpikes(const Level& level, const Surface& surface, int from, int to) {
    // Only the raised fields and the live bombs: the pieces other families mark as not to be stepped on
    // are ones the navigation itself walks round.
    std::vector<Cell> traps;
    for (const SpikeField& field : level.spikes) traps.push_back(field.cell);
    for (const Bomb& bomb : level.bombs) traps.push_back(bomb.cell);
    std::vector<int> fields;
    for (const Cell& cell : traps) {
        if (cell.x < level.minX || cell.x > level.maxX || cell.z < level.minZ || cell.z > level.maxZ)
            continue;
        const int column = level.Column(cell.x, cell.z);
        if (surface.deadly[column]) fields.push_back(column);
    }
    if (fields.empty()) return true;
    Surface open = surface;
    for (int column : fields) open.deadly[column] = false;
    // Measured with the traps opened, a trap counts as lying on a shortest way when the steps on
    // its two sides add up to the whole, as 3 + 4 = 7; one such way is enough to refuse.
    const std::vector<int> there = Distances(level, open, from), back = Distances(level, open, to);
    for (int column : fields)
        if (there[column] >= 0 && there[column] + back[column] == there[to]) return false;
    return true;
}

void AddPulls(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out) {
    if (rules.frozen == Family::Lever) return;
    const Cell at = CellOf(level, surface, state.column);
    for (std::size_t i = 0; i < level.levers.size(); ++i) {
        if (!(level.levers[i].stand == at)) continue;
        State next = state;
        // The exclusive or makes a second pull undo the first.
        next.levers ^= 1u << i;
        out.push_back({{Move::Pull, 0, static_cast<int>(i)}, next});
    }
}

}  // namespace stepstone::solve

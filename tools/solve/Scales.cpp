/*
 * Models the weighing pans and loose stones for the search and for the replay script. RaisePans
 * sets the pans' heights in a surface from the state, and MarkRides then flags the pans that would
 * carry a rider as places a walk stops. Successors tests each walk with ClearOfPans, moves the
 * character, and then calls Ride, which reads the flags made before the walk. RideWaits compares
 * the states before and after a move to write the pauses the replay needs.
 */
#include "tools/solve/Scales.h"

#include <cmath>
#include <cstdlib>

#include "mechanics/weights/ScaleWeight.h"
#include "tools/solve/Search.h"

namespace stepstone::solve {

namespace {

int PanColumn(const Level& level, int pan) {
    return level.Column(level.pans[pan].x, level.pans[pan].z);
}

// A carried stone makes a pan ready before it is laid, because the step that lays it also starts
// the ride.
bool Ready(const Level& level, const State& state, int pan) {
    return !level.pans[pan].needsStone || state.loaded & (1u << pan) || state.stone >= 0;
}

int PanAt(const Level& level, int column) {
    for (std::size_t i = 0; i < level.pans.size(); ++i)
        if (PanColumn(level, static_cast<int>(i)) == column) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool HandsFree(const State& state) {
    return state.held < 0 && state.stone < 0;
}

// A ridden pan stands at its far level and its partner where the rider's pan rested, as the game's one
// clock leaves them.
void RaisePans(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.pans.size(); ++i) {
        const Pan& pan = level.pans[i];
        int y = pan.rest;
        if (state.riding == static_cast<int>(i)) y = pan.far;
        // Riding a pan with rest 1 and far 3 puts that pan at 3 and its partner at 1, whatever the
        // partner's own rest is.
        if (state.riding >= 0 && level.pans[state.riding].partner == static_cast<int>(i))
            y = level.pans[state.riding].rest;
        Raise(level, surface, {pan.x, y, pan.z}, -1);
    }
}

void MarkRides(const Level& level, const Rules& rules, const State& state, Surface& surface) {
    if (rules.frozen == Family::Scale || level.pans.empty()) return;
    // The early return leaves the marks as they were, so readers check for an empty list first.
    // While a pan is ridden, all marks stay false, and one walk cannot go from ride to ride.
    surface.stop.assign(surface.top.size(), false);
    for (std::size_t i = 0; i < level.pans.size(); ++i)
        if (state.riding < 0 && Ready(level, state, static_cast<int>(i)))
            surface.stop[PanColumn(level, static_cast<int>(i))] = true;
}

bool ClearOfPans(const Level& level, const State& state, const Surface& surface, int to) {
    if (level.pans.empty()) return true;
    // The navigation takes the pans for ground and cuts across them; any shortest way is one it may take.
    Surface open = surface;
    // Only the copy loses its marks; the original still tells below which pans carry riders.
    open.stop.clear();
    const std::vector<int> there = Distances(level, open, state.column), back = Distances(level, open, to);
    if (there[to] < 0) return true;
    // With 5 steps in all, a column 2 from the start and 3 from the end is on a shortest way; one
    // 3 from each is not.
    auto onTheWay = [&](int column) {
        return there[column] >= 0 && back[column] >= 0 && there[column] + back[column] == there[to];
    };
    const int target = PanAt(level, to);
    for (std::size_t i = 0; i < level.pans.size(); ++i) {
        const int pan = PanColumn(level, static_cast<int>(i));
        if (static_cast<int>(i) == target || pan == state.column) continue;
        if (!surface.stop.empty() && surface.stop[pan] && onTheWay(pan)) return false;
        // With a stone in hand, passing beside a pan counts too, diagonals included, if the
        // heights differ by at most 1.
        if (state.stone < 0) continue;
        const Pan& p = level.pans[i];
        for (int column = 0; column < static_cast<int>(there.size()); ++column) {
            const int x = column % level.Width() + level.minX, z = column / level.Width() + level.minZ;
            if (column != pan && onTheWay(column) && std::abs(p.x - x) <= 1 && std::abs(p.z - z) <= 1 &&
                std::abs(surface.top[pan] - surface.top[column]) <= 1)
                return false;
        }
    }
    return true;
}

// Expects the column already moved to the walk's end. Clearing the ride first covers stepping off.
void Ride(const Level& level, const Rules& rules, const Surface& surface, State& state) {
    state.riding = -1;
    if (rules.frozen == Family::Scale) return;
    const int pan = PanAt(level, state.column);
    if (pan < 0 || surface.stop.empty() || !surface.stop[state.column]) return;
    state.riding = static_cast<int8_t>(pan);
    // Stone 2 on pan 1 sets bit 2 of laid and bit 1 of loaded, and frees the hands.
    if (state.stone >= 0) {
        state.laid = static_cast<uint16_t>(state.laid | 1u << state.stone);
        state.loaded = static_cast<uint16_t>(state.loaded | 1u << pan);
        state.stone = -1;
    }
}

void AddStones(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out) {
    if (rules.frozen == Family::Stone || !HandsFree(state)) return;
    const Cell at = CellOf(level, surface, state.column);
    for (std::size_t i = 0; i < level.stones.size(); ++i) {
        // The whole cell must match, so a stone at another height in the same column is out of
        // reach.
        if (state.laid & (1u << i) || !(level.stones[i].cell == at)) continue;
        State next = state;
        next.stone = static_cast<int8_t>(i);
        out.push_back({{Move::Grab, state.column, static_cast<int>(i)}, next});
    }
}

std::string RideWaits(const Level& level, const State& from, const State& to) {
    std::string waits;
    // Off the pan: both pans swing back in half a ride, and the pan takes a rider again after its reset.
    if (from.riding >= 0 && to.riding != from.riding)
        waits += "wait " +
                 std::to_string(static_cast<int>(std::ceil(
                                    (level.pans[from.riding].seconds / 2 + ScaleWeight::ResetDelay) * 60)) +
                                30) +
                 "\n";
    // A ride of 1.5 seconds waits 90 + 60 = 150 frames. An unchanged ride adds nothing.
    if (to.riding >= 0 && to.riding != from.riding)
        waits += "wait " +
                 std::to_string(static_cast<int>(std::ceil(level.pans[to.riding].seconds * 60)) + 60) +
                 "\nwait still\n";
    return waits;
}

}  // namespace stepstone::solve

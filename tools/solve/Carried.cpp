#include "tools/solve/Carried.h"

#include <cmath>
#include <cstdlib>

#include "mechanics/weights/ObjectChecker.h"
#include "tools/solve/Scales.h"

namespace stepstone::solve {

namespace {

// The raised object closes in on its place by a share of the way each frame; once close enough the
// walkable area takes it in, and a second more lets the navigation settle.
int RiseFrames() {
    constexpr double frame = 1.0 / 60;
    const double frames =
        std::log(ObjectChecker::ArrivalDistance / ObjectChecker::Rise.y) / std::log(1 - frame);
    return static_cast<int>(std::ceil(frames)) + 60;
}

// The carried piece reaches out past its cell: stepping onto a receptacle beside another, it may leave
// the other's volume after entering this one's, and the leaving takes the put-down button away.
bool Crowded(const Level& level, std::size_t r) {
    const Cell& at = level.receptacles[r].cell;
    for (std::size_t i = 0; i < level.receptacles.size(); ++i) {
        const Cell& other = level.receptacles[i].cell;
        if (i != r && std::abs(other.x - at.x) <= 1 && std::abs(other.z - at.z) <= 1 &&
            std::abs(other.y - at.y) <= 1)
            return true;
    }
    return false;
}

}  // namespace

void RaiseFilled(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.receptacles.size(); ++i)
        if (state.filled & (1u << i) && level.receptacles[i].riser >= 0)
            Raise(level, surface, level.risers[level.receptacles[i].riser], -1);
}

bool KeyRisen(const Level& level, const State& state, int key) {
    for (std::size_t i = 0; i < level.receptacles.size(); ++i)
        if (level.receptacles[i].key == key) return state.filled & (1u << i);
    return true;
}

void AddCarries(const Level& level, const Rules& rules, const State& state, const Surface& surface,
                std::vector<Next>& out) {
    if (rules.frozen == Family::CarriedPiece) return;
    const Cell at = CellOf(level, surface, state.column);
    if (HandsFree(state)) {
        for (std::size_t i = 0; i < level.pieces.size(); ++i) {
            if (state.placed & (1u << i) || !(level.pieces[i].cell == at)) continue;
            State next = state;
            next.held = static_cast<int8_t>(i);
            out.push_back({{Move::Carry, state.column, static_cast<int>(i), -1}, next});
        }
        return;
    }
    if (state.held < 0) return;  // a stone in the hands goes on a pan, not in a receptacle
    for (std::size_t r = 0; r < level.receptacles.size(); ++r) {
        const Receptacle& receptacle = level.receptacles[r];
        if (state.filled & (1u << r) || !(receptacle.cell == at) ||
            receptacle.colour != level.pieces[state.held].colour || Crowded(level, r))
            continue;
        State next = state;
        next.held = -1;
        next.placed = static_cast<uint16_t>(next.placed | 1u << state.held);
        next.filled = static_cast<uint16_t>(next.filled | 1u << r);
        out.push_back({{Move::Carry, state.column, state.held, static_cast<int>(r)}, next});
    }
}

std::string CarryScript(const Move& move) {
    if (move.offset < 0) return "press GrabObjectButton\n";
    return "press ReleaseObjectButton\nwait " + std::to_string(RiseFrames()) + "\n";
}

}  // namespace stepstone::solve

/*
 * Tracks taken keys as bits of the state, keeps the door's column closed until the set is
 * complete, and finishes the level on the exit cell.
 */
#include "tools/solve/Exits.h"

#include "tools/solve/Carried.h"

namespace stepstone::solve {

bool AllKeys(const Level& level, const State& state) {
    // Three keys need the mask 7; a level without keys needs 0 and is complete at once.
    return state.keys == (1u << level.keys.size()) - 1;
}

void CloseDoor(const Level& level, const State& state, Surface& surface) {
    if (level.hasDoor && !AllKeys(level, state))
        surface.top[level.Column(level.door.x, level.door.z)] = kClosed;
}

void TakeKeysAndFinish(const Level& level, const Rules& rules, const Surface& surface, State& state) {
    const Cell at = CellOf(level, surface, state.column);
    if (rules.frozen != Family::Key)
        for (std::size_t i = 0; i < level.keys.size(); ++i)
            if (level.keys[i] == at && KeyRisen(level, state, static_cast<int>(i))) state.keys |= 1u << i;
    // Tested after the keys are taken, so a last key lying on the exit cell counts in the same
    // step.
    if (AllKeys(level, state) && at == level.exit) state.finished = true;
}

}  // namespace stepstone::solve

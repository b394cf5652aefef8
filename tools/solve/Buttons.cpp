/*
 * Keeps pressed floor buttons as bits of the state: standing on a button's plate sets its bit, and
 * each set bit raises that button's riser when the surface is built.
 */
#include "tools/solve/Buttons.h"

namespace stepstone::solve {

void RaiseRisers(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.buttons.size(); ++i)
        if (state.buttons & (1u << i)) Raise(level, surface, level.risers[level.buttons[i].riser], -1);
}

void PressButtons(const Level& level, const Rules& rules, const Surface& surface, State& state) {
    if (rules.frozen == Family::FloorButton) return;
    const Cell at = CellOf(level, surface, state.column);
    for (std::size_t i = 0; i < level.buttons.size(); ++i)
        if (level.buttons[i].plate == at) state.buttons |= 1u << i;
}

}  // namespace stepstone::solve

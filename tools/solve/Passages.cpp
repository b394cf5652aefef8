#include "tools/solve/Passages.h"

#include "tools/solve/Buttons.h"
#include "tools/solve/Exits.h"

namespace stepstone::solve {

const Passage& PassageOf(const Level& level, int index) {
    const int ladders = static_cast<int>(level.ladders.size());
    return index < ladders ? level.ladders[index] : level.teleports[index - ladders];
}

Family FamilyOfPassage(const Level& level, int index) {
    return index < static_cast<int>(level.ladders.size()) ? Family::Ladder : Family::Teleport;
}

void AddPresses(const Level& level, const Rules& rules, const State& state, const Surface& surface,
                std::vector<Next>& out) {
    const Cell at = CellOf(level, surface, state.column);
    const int passages = static_cast<int>(level.ladders.size() + level.teleports.size());
    for (int i = 0; i < passages; ++i) {
        const Passage& passage = PassageOf(level, i);
        if (FamilyOfPassage(level, i) == rules.frozen || !(passage.from == at)) continue;
        const Cell& to = passage.to;
        if (to.x < level.minX || to.x > level.maxX || to.z < level.minZ || to.z > level.maxZ) continue;
        // The far end must be standing ground as the level is now (not under a block, not in the water).
        const int column = level.Column(to.x, to.z);
        if (surface.top[column] != to.y) continue;
        State next = state;
        next.column = column;
        TakeKeysAndFinish(level, rules, surface, next);
        PressButtons(level, rules, surface, next);
        out.push_back({{Move::Press, column, i}, next});
    }
}

}  // namespace stepstone::solve

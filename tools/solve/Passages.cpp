#include "tools/solve/Passages.h"

#include <algorithm>

#include "mechanics/traversal/Ladder.h"
#include "tools/solve/Beams.h"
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
        Cell from = passage.from;
        if (passage.block >= 0) {
            const Block& block = level.blocks[passage.block];
            const Cell now = block.At(state.offsets[passage.block]);
            from = {from.x + now.x - block.start.x, from.y + now.y - block.start.y,
                    from.z + now.z - block.start.z};
        }
        if (FamilyOfPassage(level, i) == rules.frozen || !(from == at)) continue;
        const Cell& to = passage.to;
        if (to.x < level.minX || to.x > level.maxX || to.z < level.minZ || to.z > level.maxZ) continue;
        // The far end must be standing ground as the level is now (not under a block, not in the water).
        const int column = level.Column(to.x, to.z);
        if (surface.top[column] != to.y) continue;
        // In a beam, a climb keeps the character in it until its feet are a block up; a teleport hides it
        // at once.
        const bool ladder = FamilyOfPassage(level, i) == Family::Ladder;
        if (ladder &&
            BeamOutlasts(level, state, surface, std::min(passage.seconds, 1.0 / Ladder::ClimbSpeed)))
            continue;
        State next = state;
        next.column = column;
        TakeKeysAndFinish(level, rules, surface, next);
        PressButtons(level, rules, surface, next);
        out.push_back({{Move::Press, column, i}, next});
    }
}

}  // namespace stepstone::solve

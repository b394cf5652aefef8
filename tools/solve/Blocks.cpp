#include "tools/solve/Blocks.h"

#include <algorithm>

namespace stepstone::solve {

void RaiseBlocks(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.blocks.size(); ++i)
        Raise(level, surface, level.blocks[i].At(state.offsets[i]), static_cast<int>(i));
}

Family FamilyOf(const Block& block) {
    if (block.tied) return Family::TiedBlocks;
    return block.axis == 1 ? Family::LowBlock : Family::Slider;
}

namespace {

// The block's way from one stop to another keeps clear of the character: a block that meets the
// character's feet or body stops there.
bool ClearOfCharacter(const Block& block, int from, int to, const Cell& character) {
    const int step = to > from ? 1 : -1;
    for (int offset = from;; offset += step) {
        const Cell at = block.At(offset);
        if (at.x == character.x && at.z == character.z && at.y >= character.y && at.y <= character.y + 2)
            return false;
        if (offset == to) return true;
    }
}

// The camera looks from -z and down: a block whose front neighbour stands a level higher is hidden
// behind it, and the game refuses a press it cannot see.
bool SunkBehindItsFront(const Level& level, const Surface& surface, const Cell& block) {
    if (block.z - 1 < level.minZ || block.x < level.minX || block.x > level.maxX) return false;
    return surface.top[level.Column(block.x, block.z - 1)] >= block.y + 1;
}

// A tied pair moves as one, so the finger takes the block it can see.
bool PressedThroughPartner(const Level& level, const State& state, const Surface& surface, std::size_t i) {
    const Block& block = level.blocks[i];
    if (block.partner < 0) return false;
    const Block& partner = level.blocks[block.partner];
    return SunkBehindItsFront(level, surface, block.At(state.offsets[i])) &&
           !SunkBehindItsFront(level, surface, partner.At(state.offsets[block.partner]));
}

}  // namespace

void AddDrags(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out) {
    const Cell character = CellOf(level, surface, state.column);
    const int under = surface.owner[state.column];
    for (std::size_t i = 0; i < level.blocks.size(); ++i) {
        const Block& block = level.blocks[i];
        if (!block.movable || FamilyOf(block) == rules.frozen) continue;
        if (under == static_cast<int>(i) || (block.partner >= 0 && under == block.partner)) continue;
        if (PressedThroughPartner(level, state, surface, i)) continue;
        for (int stop = block.lo; stop <= block.hi; ++stop) {
            if (stop == state.offsets[i] || !ClearOfCharacter(block, state.offsets[i], stop, character))
                continue;
            State next = state;
            next.offsets[i] = static_cast<int8_t>(stop);
            if (block.partner >= 0) {
                const Block& partner = level.blocks[block.partner];
                const int follows = std::clamp(-stop, partner.lo, partner.hi);
                if (!ClearOfCharacter(partner, state.offsets[block.partner], follows, character)) continue;
                next.offsets[block.partner] = static_cast<int8_t>(follows);
            }
            if (SurfaceOf(level, next).top[state.column] != surface.top[state.column]) continue;
            out.push_back({{Move::Drag, 0, static_cast<int>(i), stop}, next});
        }
    }
}

}  // namespace stepstone::solve

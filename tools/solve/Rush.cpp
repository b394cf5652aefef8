#include "tools/solve/Rush.h"

#include <climits>
#include <cstdlib>
#include <set>

#include "tools/solve/Exits.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/Passages.h"
#include "tools/solve/Search.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

namespace {

int Manhattan(const Level& level, int column, const Cell& goal) {
    return std::abs(column % level.Width() + level.minX - goal.x) +
           std::abs(column / level.Width() + level.minZ - goal.z);
}

// What the player wants next: the nearest key not yet taken (as the crow flies), else the exit.
Cell Wanted(const Level& level, const State& state) {
    int best = INT_MAX;
    Cell wanted = level.exit;
    for (std::size_t i = 0; i < level.keys.size(); ++i) {
        const int d = Manhattan(level, state.column, level.keys[i]);
        if (!(state.keys & (1u << i)) && d < best) best = d, wanted = level.keys[i];
    }
    return wanted;
}

// How far the wanted place stays from everything the character can walk to (0: it can walk there).
int Gap(const Level& level, const State& state, const Cell& wanted) {
    const Surface surface = SurfaceOf(level, state);
    const std::vector<int> distance = Distances(level, surface, state.column);
    int gap = INT_MAX;
    for (int column = 0; column < static_cast<int>(distance.size()); ++column)
        if (distance[column] >= 0) {
            const Cell at = CellOf(level, surface, column);
            gap = std::min(gap, Manhattan(level, column, wanted) * 2 + (at.y != wanted.y ? 1 : 0));
        }
    return gap;
}

}  // namespace

RushResult Rush(const Level& level) {
    // Start moments spread over the longest loop; without hazards every start plays alike.
    double longest = 0;
    for (const Hazard& hazard : level.hazards) longest = std::max(longest, hazard.length);
    constexpr int kStarts = 31;
    RushResult result;
    result.starts = longest > 0 ? kStarts : 1;
    result.finishedStarts = 0;
    bool failing = false;
    for (int i = 0; i < result.starts; ++i) {
        const RushResult play = RushFrom(level, longest * i / result.starts);
        if (play.finished) ++result.finishedStarts;
        if (i == 0 || (!play.finished && !failing)) result.moves = play.moves;
        failing = failing || !play.finished;
    }
    result.finished = result.finishedStarts > 0;
    return result;
}

RushResult RushFrom(const Level& level, double phase) {
    Rules rules;
    rules.reckless = true;
    RushResult result;
    State state = StartState(level);
    double elapsed = phase;
    // Takes the move, as timed as it falls; false when a hazard hits the character on the way.
    auto take = [&](const Next& next) {
        result.moves.push_back(next.move);
        const Surface surface = SurfaceOf(level, state);
        if (next.move.kind == Move::Tap) {
            if (!SurvivesWalkAt(level, surface, state.column, next.move.column, elapsed)) return false;
            elapsed += Distances(level, surface, state.column)[next.move.column] * level.cellSeconds;
        } else if (next.move.kind == Move::Press) {
            elapsed += PassageOf(level, next.move.block).seconds;
        }
        state = next.state;
        return true;
    };
    std::set<std::vector<int>> seen;
    for (int turn = 0; turn < 60 && !state.finished; ++turn) {
        std::vector<int> key(state.offsets.begin(), state.offsets.end());
        key.insert(key.end(), {state.column, int(state.keys), int(state.buttons), int(state.levers)});
        key.insert(key.end(), {int(state.mirrorTurns), int(state.lit), int(state.ridden)});
        if (!seen.insert(key).second) break;
        const Cell wanted = Wanted(level, state);
        const std::vector<Next> options = Successors(level, rules, state);
        const Next* walk = nullptr;  // a walk that gets there, or that takes a key on the way
        for (const Next& next : options)
            if (next.move.kind == Move::Tap && (next.state.finished || next.state.keys != state.keys) &&
                (!walk ||
                 Manhattan(level, next.move.column, wanted) < Manhattan(level, walk->move.column, wanted)))
                walk = &next;
        if (walk) {
            if (!take(*walk)) break;
            continue;
        }
        // Otherwise the action that closes the gap most: a drag, a climb or a jump, a lever, a button stepped
        // on, or a walk to the edge nearest the wanted place.
        const int gap = Gap(level, state, wanted);
        const Next* best = nullptr;
        int bestGap = gap;
        for (const Next& next : options) {
            const bool act = next.move.kind != Move::Tap || next.state.buttons != state.buttons;
            if (!act) continue;
            const int g = Gap(level, next.state, wanted);
            if (g < bestGap) bestGap = g, best = &next;
        }
        if (!best) {
            int bestDistance = Manhattan(level, state.column, wanted);
            for (const Next& next : options)
                if (next.move.kind == Move::Tap && Manhattan(level, next.move.column, wanted) < bestDistance)
                    bestDistance = Manhattan(level, next.move.column, wanted), best = &next;
        }
        if (!best || !take(*best)) break;
    }
    result.finished = state.finished;
    return result;
}

}  // namespace stepstone::solve

#include "tools/solve/Rush.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "tools/solve/Exits.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/Passages.h"
#include "tools/solve/Scales.h"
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

// The walk to the nearest column (by steps) among `goals` where the character can stand on the cell given,
// or nullptr when none is in reach.
const Next* NearestWalk(const Level& level, const State& state, const std::vector<Next>& options,
                        const std::vector<Cell>& goals) {
    const Surface surface = SurfaceOf(level, state);
    const std::vector<int> distance = Distances(level, surface, state.column);
    const Next* nearest = nullptr;
    for (const Next& next : options) {
        if (next.move.kind != Move::Tap) continue;
        const Cell at = CellOf(level, surface, next.move.column);
        if (std::find(goals.begin(), goals.end(), at) == goals.end()) continue;
        if (!nearest || distance[next.move.column] < distance[nearest->move.column]) nearest = &next;
    }
    return nearest;
}

// With something in the hands, the places it goes: an empty receptacle of the piece's colour, or a pan
// still waiting for its stone. With empty hands, what is worth picking up: a piece one of those
// receptacles takes, or a stone while some pan waits for one.
std::vector<Cell> CarryGoals(const Level& level, const State& state) {
    std::vector<Cell> goals;
    auto open = [&](int colour) {
        for (std::size_t r = 0; r < level.receptacles.size(); ++r)
            if (!(state.filled & (1u << r)) && level.receptacles[r].colour == colour) return true;
        return false;
    };
    std::vector<Cell> waitingPans;
    for (std::size_t p = 0; p < level.pans.size(); ++p)
        if (level.pans[p].needsStone && !(state.loaded & (1u << p)))
            waitingPans.push_back({level.pans[p].x, level.pans[p].rest, level.pans[p].z});
    if (state.held >= 0) {
        for (std::size_t r = 0; r < level.receptacles.size(); ++r)
            if (!(state.filled & (1u << r)) && level.receptacles[r].colour == level.pieces[state.held].colour)
                goals.push_back(level.receptacles[r].cell);
    } else if (state.stone >= 0) {
        goals = waitingPans;
    } else {
        for (std::size_t i = 0; i < level.pieces.size(); ++i)
            if (!(state.placed & (1u << i)) && open(level.pieces[i].colour))
                goals.push_back(level.pieces[i].cell);
        if (!waitingPans.empty())
            for (std::size_t i = 0; i < level.stones.size(); ++i)
                if (!(state.laid & (1u << i))) goals.push_back(level.stones[i].cell);
    }
    return goals;
}

// The hasty player's way with carried things: what it stands on it picks up or puts in at once, and
// otherwise it walks to the nearest thing worth picking up, or with full hands to the nearest place it
// goes. Returns nullptr when neither is in reach.
const Next* CarryStep(const Level& level, const State& state, const std::vector<Next>& options) {
    const std::vector<Cell> goals = CarryGoals(level, state);
    if (goals.empty()) return nullptr;
    for (const Next& next : options) {
        const bool pickUp = HandsFree(state) && (next.move.kind == Move::Grab ||
                                                 (next.move.kind == Move::Carry && next.move.offset < 0));
        const bool putIn = state.held >= 0 && next.move.kind == Move::Carry && next.move.offset >= 0;
        if ((pickUp || putIn) &&
            std::find(goals.begin(), goals.end(), CellOf(level, SurfaceOf(level, state), state.column)) !=
                goals.end())
            return &next;
    }
    return NearestWalk(level, state, options, goals);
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
        key.insert(key.end(), {state.held, state.placed, state.filled, state.riding, state.stone, state.laid,
                               state.loaded});
        key.insert(key.end(), state.heights.begin(), state.heights.end());
        key.push_back(state.blown);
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
        if (const Next* carry = CarryStep(level, state, options)) {
            if (!take(*carry)) break;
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

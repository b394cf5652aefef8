#include "tools/solve/Search.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "tools/solve/Beams.h"
#include "tools/solve/Blocks.h"
#include "tools/solve/Buttons.h"
#include "tools/solve/Camera.h"
#include "tools/solve/Carried.h"
#include "tools/solve/Detonators.h"
#include "tools/solve/Exits.h"
#include "tools/solve/Floating.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/Passages.h"
#include "tools/solve/Scales.h"
#include "tools/solve/Spikes.h"
#include "tools/solve/Throws.h"

namespace stepstone::solve {

State StartState(const Level& level) {
    State state;
    state.column = level.Column(level.start.x, level.start.z);
    state.offsets.assign(level.blocks.size(), 0);
    state.heights.assign(level.tiles.size(), 0);
    for (std::size_t i = 0; i < level.pans.size(); ++i)
        if (level.pans[i].hasStone) state.loaded = static_cast<uint16_t>(state.loaded | 1u << i);
    return state;
}

// The key and button columns a walk from `from` to `to` may cross: the character takes a shortest way, and
// which of them it takes is the navigation's choice, so a mark on any shortest way counts.
std::vector<int> Passed(const Level& level, const Surface& surface, int from, int to) {
    std::vector<int> passed;
    std::vector<Cell> marks = level.keys;
    for (const Button& button : level.buttons) marks.push_back(button.plate);
    const std::vector<int> there = Distances(level, surface, from), back = Distances(level, surface, to);
    for (const Cell& mark : marks) {
        if (mark.x < level.minX || mark.x > level.maxX || mark.z < level.minZ || mark.z > level.maxZ)
            continue;
        const int column = level.Column(mark.x, mark.z);
        if (column == from || column == to || surface.top[column] != mark.y || there[column] < 0) continue;
        if (there[column] + back[column] == there[to]) passed.push_back(column);
    }
    return passed;
}

void WalkTo(const Level& level, const Rules& rules, const Surface& surface, State& state, int column) {
    // A key or a button on a shortest way there may be met on the way.
    for (int passed : Passed(level, surface, state.column, column)) {
        state.column = passed;
        TakeKeysAndFinish(level, rules, surface, state);
        PressButtons(level, rules, surface, state);
    }
    state.column = column;
    TakeKeysAndFinish(level, rules, surface, state);
    PressButtons(level, rules, surface, state);
}

std::vector<Next> Successors(const Level& level, const Rules& rules, const State& state) {
    std::vector<Next> out;
    if (state.finished) return out;
    Surface surface = SurfaceOf(level, state);
    MarkRides(level, rules, state, surface);
    const std::vector<int> distance = Distances(level, surface, state.column);
    const std::vector<TimedCell> timed = TimedCells(level, surface);
    for (int column = 0; column < static_cast<int>(distance.size()); ++column) {
        if (distance[column] <= 0) continue;
        if (rules.frozen == Family::Camera && !InStartingView(level, state, surface, column)) continue;
        // The navigation knows nothing of spikes: a walk its way takes through a raised field is no walk.
        if (!WayAvoidsSpikes(level, surface, state.column, column)) continue;
        // A frozen hazard's cells are never crossed in time: they stand as a wall.
        if (!timed.empty() && !rules.reckless) {
            const Timing timing = TimeWalk(level, surface, timed, state.column, column);
            if (!timing.safe) continue;
            if (timing.hazard >= 0 && rules.frozen == FamilyOfHazard(level.hazards[timing.hazard])) continue;
        }
        if (!ClearOfPans(level, state, surface, column)) continue;
        State next = state;
        WalkTo(level, rules, surface, next, column);
        Ride(level, rules, surface, next);
        out.push_back({{Move::Tap, column}, next});
    }
    AddDrags(level, rules, state, surface, out);
    AddPresses(level, rules, state, surface, out);
    AddPulls(level, rules, state, surface, out);
    AddCarries(level, rules, state, surface, out);
    AddBlasts(level, rules, state, surface, out);
    AddTurns(level, rules, state, surface, out);
    AddThrows(level, rules, state, surface, out);
    LightReceivers(level, out);
    // A drag that takes a shield away, or any other action, leaves nobody standing in a hazard's reach.
    std::erase_if(out, [&](const Next& next) {
        return next.move.kind != Move::Tap && StandsInReach(level, next.state);
    });
    AddLifts(level, rules, state, surface, out);
    AddStones(level, rules, state, surface, out);
    return out;
}

namespace {

std::string Key(const State& state) {
    std::string key(reinterpret_cast<const char*>(state.offsets.data()), state.offsets.size());
    key.append(reinterpret_cast<const char*>(&state.column), sizeof state.column);
    key.append(reinterpret_cast<const char*>(&state.keys), sizeof state.keys);
    key.append(reinterpret_cast<const char*>(&state.buttons), sizeof state.buttons);
    key.append(reinterpret_cast<const char*>(&state.levers), sizeof state.levers);
    key.append(reinterpret_cast<const char*>(&state.placed), sizeof state.placed);
    key.append(reinterpret_cast<const char*>(&state.filled), sizeof state.filled);
    key.push_back(static_cast<char>(state.held));
    key.push_back(state.finished ? 1 : 0);
    key.push_back(static_cast<char>(state.blasted));
    key.append(reinterpret_cast<const char*>(&state.mirrorTurns), sizeof state.mirrorTurns);
    key.append(reinterpret_cast<const char*>(&state.lit), sizeof state.lit);
    key.push_back(static_cast<char>(state.ridden));
    key.push_back(static_cast<char>(state.riding));
    key.push_back(static_cast<char>(state.stone));
    key.append(reinterpret_cast<const char*>(&state.laid), sizeof state.laid);
    key.append(reinterpret_cast<const char*>(&state.loaded), sizeof state.loaded);
    key.append(reinterpret_cast<const char*>(state.heights.data()), state.heights.size());
    key.append(reinterpret_cast<const char*>(&state.blown), sizeof state.blown);
    return key;
}

// What a plan is made of: the drags, the lever presses, and the taps that take a key, press a button or
// finish; taps that only walk somewhere are the same plan wherever they end.
long Event(const State& from, const Next& next) {
    // A drag is known by where it leaves the blocks: either block of a tied pair gives the same plan.
    if (next.move.kind == Move::Drag) {
        long arrangement = 1;
        for (int8_t offset : next.state.offsets) arrangement = arrangement * 31 + offset + 16;
        return -arrangement;
    }
    // A climb or a jump is a step of the plan wherever it leads.
    if (next.move.kind == Move::Press) return 1000000 + next.move.block;
    if (next.move.kind == Move::Pull) return -(1L << 40) - next.move.block;
    // A press is known by the piece and where it goes.
    if (next.move.kind == Move::Carry) return (1L << 40) + next.move.block * 64L + next.move.offset + 1;
    if (next.move.kind == Move::Blast) return (1L << 42) + next.move.block;
    // A mirror's turn is known by the mirror and the way it sends the beam; a step onto a fan or a chain
    // by the piece.
    if (next.move.kind == Move::Turn) return (1L << 41) + next.move.block * 8L + next.move.offset;
    if (next.move.kind == Move::Throw) return 2000000 + next.move.block;
    // A lift is known by the tile and its height, a stone's pick-up by the stone, a ride by its pan.
    if (next.move.kind == Move::Lift) return (1L << 41) + next.move.block * 64L + next.move.offset + 32;
    if (next.move.kind == Move::Grab) return (1L << 42) + next.move.block;
    if (next.state.riding >= 0 && next.state.riding != from.riding) return (1L << 43) + next.state.riding;
    if (next.state.keys != from.keys || next.state.buttons != from.buttons || next.state.finished)
        return next.move.column + 1;
    return 0;
}

}  // namespace

SearchResult Search(const Level& level, const Rules& rules) {
    SearchResult result;
    std::unordered_map<std::string, int> index;
    std::vector<State> states;
    struct Edge {
        int to;
        long event;  // what it adds to the plan
        Move move;
    };
    std::vector<std::vector<Edge>> edges;
    std::vector<std::vector<int>> parents;
    std::vector<std::pair<int, Move>> reachedBy;  // the first state and move that led to each state

    auto add = [&](const State& state) {
        auto [it, fresh] = index.emplace(Key(state), static_cast<int>(states.size()));
        if (fresh) {
            states.push_back(state);
            edges.emplace_back();
            parents.emplace_back();
            reachedBy.push_back({-1, Move{}});
        }
        return it->second;
    };
    add(StartState(level));
    result.proven = true;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (static_cast<long>(states.size()) > kStateLimit) {
            result.proven = false;
            break;
        }
        const State state = states[i];
        for (const Next& next : Successors(level, rules, state)) {
            const int to = add(next.state);
            if (reachedBy[to].first < 0 && to != 0) reachedBy[to] = {static_cast<int>(i), next.move};
            edges[i].push_back({to, Event(state, next), next.move});
            parents[to].push_back(static_cast<int>(i));
        }
    }
    result.states = static_cast<long>(states.size());

    // Backwards from every finish: the actions still needed from each state.
    std::vector<int> toGo(states.size(), -1);
    std::deque<int> open;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].finished) {
            toGo[i] = 0;
            open.push_back(static_cast<int>(i));
        }
    while (!open.empty()) {
        const int s = open.front();
        open.pop_front();
        for (int p : parents[s])
            if (toGo[p] < 0) {
                toGo[p] = toGo[s] + 1;
                open.push_back(p);
            }
    }
    for (std::size_t i = 0; i < states.size(); ++i)
        if (toGo[i] < 0) ++result.deadEnds;
    // States are numbered in the order they were first reached, so the first dead one is nearest the start.
    for (std::size_t i = 1; i < states.size() && toGo[0] >= 0; ++i) {
        if (toGo[i] >= 0) continue;
        for (int s = static_cast<int>(i); s != 0; s = reachedBy[s].first)
            result.deadEnd.insert(result.deadEnd.begin(), reachedBy[s].second);
        break;
    }
    if (toGo[0] < 0) return result;
    result.solved = true;
    result.minActions = toGo[0];

    // One shortest solution, following the remaining count down.
    for (int s = 0; toGo[s] > 0;) {
        for (const Edge& edge : edges[s])
            if (toGo[edge.to] == toGo[s] - 1) {
                result.solution.push_back(edge.move);
                s = edge.to;
                break;
            }
    }

    // Distinct plans along the shortest solutions, each state's suffixes kept once (capped).
    std::map<int, std::set<std::vector<long>>> plans;
    auto plansFrom = [&](auto&& self, int s) -> const std::set<std::vector<long>>& {
        if (auto it = plans.find(s); it != plans.end()) return it->second;
        std::set<std::vector<long>> mine;
        if (toGo[s] == 0) mine.insert(std::vector<long>{});
        for (const Edge& edge : edges[s]) {
            if (toGo[edge.to] != toGo[s] - 1) continue;
            for (std::vector<long> tail : self(self, edge.to)) {
                if (edge.event) tail.insert(tail.begin(), edge.event);
                mine.insert(std::move(tail));
                if (static_cast<int>(mine.size()) > kPlanCap) break;
            }
            if (static_cast<int>(mine.size()) > kPlanCap) break;
        }
        return plans[s] = std::move(mine);
    };
    result.optimalSolutions = std::min<int>(kPlanCap, static_cast<int>(plansFrom(plansFrom, 0).size()));
    return result;
}

}  // namespace stepstone::solve

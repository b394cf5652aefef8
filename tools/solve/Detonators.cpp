/*
 * Models detonators as a one-time switch between two sets of blocks. ReadDetonator sorts the
 * blocks named by the explosion events into those hidden and those shown, and takes both out of
 * the fixed ground. From then on a detonator's bit in state.blasted decides which set ApplyBlasts
 * puts on the surface. AddBlasts offers the move that sets this bit.
 */
#include "tools/solve/Detonators.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "mechanics/traps/Detonator.h"

namespace stepstone::solve {

namespace {

// The length of the wire the spark runs along, from the line drawn on the detonator's "Wire" child.
double WireLength(const Json& node) {
    double length = 0;
    for (const Json& child : node.value("children", Json::array())) {
        if (child.value("name", "") != "Wire") continue;
        for (const Json& component : child.value("components", Json::array())) {
            if (component.value("type", "") != "LineRenderer") continue;
            const Json points = component.value("positions", Json::array());
            // Sums the segments between neighbouring points: (0,0,0), (3,0,0), (3,0,4) give 3 + 4
            // = 7. Starting at 1 leaves an empty or one-point line at length 0.
            for (std::size_t i = 1; i < points.size(); ++i)
                length += std::hypot(points[i][0].get<double>() - points[i - 1][0].get<double>(),
                                     points[i][1].get<double>() - points[i - 1][1].get<double>(),
                                     points[i][2].get<double>() - points[i - 1][2].get<double>());
        }
    }
    return length;
}

}  // namespace

bool ReadDetonator(const Json& node, const std::string& path, const Cell& stand,
                   const std::map<std::string, Cell>& blocks, Level& level, std::string* error) {
    Detonator detonator{path, stand, {}, {}, 0};
    const Json* component = nullptr;
    if (auto it = node.find("components"); it != node.end())
        for (const Json& c : *it)
            if (c.value("type", "") == "Detonator") component = &c;
    // A node without the component is no error; it just adds no detonator.
    if (!component) return true;
    for (const char* list : {"OnExplodeEvent", "OnAfterExplodeEvent"})
        for (const Json& action : component->value(list, Json::array())) {
            if (!action.contains("setActive")) continue;
            auto it = blocks.find(action.value("target", ""));
            if (it == blocks.end()) {
                *error = path + ": field '" + list + "': '" + action.value("target", "") +
                         "' is no block of the ground";
                return false;
            }
            (action.value("setActive", false) ? detonator.fallen : detonator.cleared).push_back(it->second);
            // A block left in the fixed ground would stand whatever the detonator's bit says. Two
            // actions may name the same block, so it can already be gone from the list.
            auto ground = std::find(level.ground.begin(), level.ground.end(), it->second);
            if (ground != level.ground.end()) level.ground.erase(ground);
        }
    // The whole wait from the press to the settled blast: delay, the spark's run at its speed,
    // fuse and both event stages. The qualified name reaches the game's own component and its
    // constants.
    detonator.seconds = stepstone::Detonator::SparkDelay +
                        WireLength(node) / stepstone::Detonator::SparkSpeed +
                        stepstone::Detonator::FuseSeconds + stepstone::Detonator::ExplodeEventSeconds +
                        stepstone::Detonator::AfterExplodeSeconds;
    level.detonators.push_back(detonator);
    return true;
}

void ApplyBlasts(const Level& level, const State& state, Surface& surface) {
    for (std::size_t i = 0; i < level.detonators.size(); ++i) {
        const bool blasted = state.blasted & (1u << i);
        // Exactly one of the two lists is raised, so cleared blocks stand until the blast and
        // fallen ones from then on.
        for (const Cell& cell : blasted ? level.detonators[i].fallen : level.detonators[i].cleared)
            Raise(level, surface, cell, -1);
    }
}

void AddBlasts(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out) {
    if (rules.frozen == Family::Detonator) return;
    const Cell at = CellOf(level, surface, state.column);
    for (std::size_t i = 0; i < level.detonators.size(); ++i) {
        // A fired detonator offers no second move, and the character must be on the stand cell at
        // its exact height.
        if ((state.blasted & (1u << i)) || !(level.detonators[i].stand == at)) continue;
        State next = state;
        next.blasted |= 1u << i;
        out.push_back({{Move::Blast, 0, static_cast<int>(i)}, next});
    }
}

}  // namespace stepstone::solve

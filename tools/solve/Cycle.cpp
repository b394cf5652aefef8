/*
 * Reads a hazard's looping animation as a cycle of deadly and harmless time, and tests stays
 * against it. ReadCycle takes the arming and disarming moments from the clip's events, scaled by
 * the state's speed. Survives repeats the deadly stretch over the loops a stay can touch, and
 * DeadlyAt asks the same for a stay of no length.
 */
#include "tools/solve/Cycle.h"

#include <cmath>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Reflection.h"

namespace stepstone::solve {

bool ReadCycle(Resources& resources, const std::string& controller, const std::string& arm,
               const std::string& disarm, Cycle& cycle, std::string* error) {
    const Resource* file = resources.Load(controller);
    if (!file) return *error = resources.LastError(), false;
    // A hazard's swing animates only the transform, so no component type is needed to read it.
    const TypeRegistry types;
    const auto read = animation::ReadController(resources, types, *file, error);
    if (!read) return false;
    const animation::StateDef& state = read->states[read->defaultState];
    auto fail = [&](const std::string& why) {
        *error = file->displayName + ": state '" + state.name + "': " + why;
        return false;
    };
    // Length and speed must be positive because both serve as divisors, here and in Survives.
    if (!state.clip || !state.loop || state.clip->length <= 0 || state.speed <= 0)
        return fail("does not loop, so it is no swing");
    bool armedSeen = false, disarmedSeen = false;
    for (const animation::ClipEvent& event : state.clip->events) {
        // Event times are in clip time: an event at 1.2 in a state of speed 2 comes after 0.6
        // seconds. If a call occurs more than once, the last one counts.
        if (event.call == arm) cycle.armed = event.time / state.speed, armedSeen = true;
        if (event.call == disarm) cycle.disarmed = event.time / state.speed, disarmedSeen = true;
    }
    if (!armedSeen || !disarmedSeen) return fail("calls no '" + (armedSeen ? disarm : arm) + "'");
    cycle.length = state.clip->length / state.speed;
    return true;
}

bool Survives(const Cycle& cycle, double enter, double leave) {
    const double armed = cycle.armed;
    // In a loop of 4 armed at 3 and disarmed at 1, the stretch becomes [3, 5), so a stay from 4.5
    // to 4.8 fails in loop 0.
    const double disarmed = cycle.disarmed < armed ? cycle.disarmed + cycle.length : cycle.disarmed;
    // The deadly stretches are [armed, disarmed) shifted by whole loops; check every loop the stay can touch.
    const double first = std::floor((enter - disarmed) / cycle.length);
    const double last = std::ceil((leave - armed) / cycle.length);
    for (double loop = first; loop <= last; ++loop) {
        const double shift = loop * cycle.length;
        if (armed + shift <= leave && disarmed + shift > enter) return false;
    }
    return true;
}

bool DeadlyAt(const Cycle& cycle, double seconds) {
    return !Survives(cycle, seconds, seconds);
}

}  // namespace stepstone::solve

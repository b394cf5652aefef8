#pragma once
// A timed hazard's swing as the game's own animation plays it: the looping state repeats every `length`
// seconds and is deadly from the event that arms it until the one that disarms it.

#include <string>

#include "platform/core/Resources.h"

namespace stepstone::solve {

struct Cycle {
    double length = 0;    // seconds a loop takes
    double armed = 0;     // seconds into the loop it turns deadly
    double disarmed = 0;  // ... and harmless again; before `armed` when the deadly stretch wraps around
};

// The default state of the animation `controller`, timed by its calls of `arm` and `disarm`; false and
// *error when that state does not loop or lacks either call.
bool ReadCycle(Resources& resources, const std::string& controller, const std::string& arm,
               const std::string& disarm, Cycle& cycle, std::string* error);
// Whether a stay in the hazard's cell from `enter` to `leave` (seconds since the loop began) meets no
// deadly stretch of any loop.
bool Survives(const Cycle& cycle, double enter, double leave);
bool DeadlyAt(const Cycle& cycle, double seconds);

}  // namespace stepstone::solve

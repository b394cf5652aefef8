#pragma once
// The castle's timed hazards. A hammer's block, or a cannon's line up to the first thing standing in it,
// is deadly now and then on the hazard's clock. A player who watches a hazard sets off when it is safe, so
// a walk may cross timed cells when some moment to set off gets it through all of them; it never ends on
// one (whoever stands there is hit sooner or later), and it crosses the cells of one clock at most, since
// how two clocks line up is up to the level's start, not to the player.

#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

// Reads the hazard a feature's piece makes, if any: `cell` is the block under the piece, `yaw` its turn
// about the vertical in degrees.
bool ReadHazard(Resources& resources, const Json& piece, const std::string& path, const Cell& cell,
                double yaw, Level& level, std::string* error);
// A cannon's ball comes back, and an arrow stops, only once it hits something: a line of fire must end in
// a block of the fixed ground.
bool CheckLines(const Level& level, std::string* error);
// What the hazards' own readers share: the first component of `type` on a node; the part of a piece
// carrying `type`, found depth first, with its path below the piece; a hazard timed by the looping
// animation on `animated` from its `arm` call to its `disarm` call; a shot's speed from its push and its
// mass; a line of fire along the grid from a turn in whole quarters; the i-th number of an array (0 when
// there is none).
const Json* ComponentIn(const Json& node, const std::string& type);
const Json* PartWith(const Json& node, const std::string& type, std::string& path);
bool TimeByAnimation(Resources& resources, const Json& animated, const std::string& arm,
                     const std::string& disarm, const std::string& file, Hazard& hazard, std::string* error);
double ShotSpeed(const Json& shot, const std::string& type);
bool AimAlongGrid(double yaw, Hazard& hazard);
// Sets `error` to the level file, the object and its field with what is wrong, and returns false.
bool FieldError(const Level& level, const std::string& object, const std::string& field,
                const std::string& why, std::string* error);
double NumberAt(const Json& v, int i);
// The character's walking speed and body, as the game's player and navigation have them.
bool ReadWalker(Resources& resources, Level& level, std::string* error);

// One cell a hazard makes deadly: from `armed` to `disarmed` seconds into each loop of its clock.
struct TimedCell {
    int column = 0;
    int hazard = 0;
    double armed = 0, disarmed = 0;
};

// The family a hazard belongs to, as a level's idea names it.
Family FamilyOfHazard(const Hazard& hazard);

std::vector<TimedCell> TimedCells(const Level& level, const Surface& surface);

// How a walk gets past the timed cells on its shortest ways.
struct Timing {
    bool safe = true;
    int hazard = -1;   // the hazard whose clock it waits for, or -1 when it crosses none
    double start = 0;  // seconds into that clock's loop to set off at: the middle of the safe stretch
};

Timing TimeWalk(const Level& level, const Surface& surface, const std::vector<TimedCell>& cells, int from,
                int to);
// Whether the character stands on a timed cell, where sooner or later it is hit.
bool StandsInReach(const Level& level, const State& state);
// Whether the walk gets through when it sets off `elapsed` seconds after every clock began a loop.
bool SurvivesWalkAt(const Level& level, const Surface& surface, int from, int to, double elapsed);

}  // namespace stepstone::solve

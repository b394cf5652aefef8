#pragma once
// Scales and stones: a ready pan carries whoever steps on it to its far level while its partner moves the
// other way; stepping off sends both back. A pan that needs a stone is plain ground until one is carried
// onto it; a carried stone is laid on the first pan it meets, for good. Stones share the hands with the
// coloured pieces.

#include <string>
#include <vector>

#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

bool HandsFree(const State& state);
void RaisePans(const Level& level, const State& state, Surface& surface);
// The pans a walk ends on rather than crosses.
void MarkRides(const Level& level, const Rules& rules, const State& state, Surface& surface);
// A walk that could cross a pan which carries riders would end there, and a carried stone is laid on any
// pan whose volume it brushes: a walk keeps clear of every such pan but the one it ends on.
bool ClearOfPans(const Level& level, const State& state, const Surface& surface, int to);
// After a walk: the character stepped off the pan it rode, or onto a pan that carries it off.
void Ride(const Level& level, const Rules& rules, const Surface& surface, State& state);
void AddStones(const Level& level, const Rules& rules, const State& state, const Surface& surface,
               std::vector<Next>& out);
// The replay's waits after a walk: for a ride to its far stop, or for the pans' return and reset.
std::string RideWaits(const Level& level, const State& from, const State& to);

}  // namespace stepstone::solve

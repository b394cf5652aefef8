#pragma once
// Beams, their mirrors and their receivers. A beam runs along the grid one level above its emitter's
// block, turns or comes back at each mirror as the mirror's glass is set, and stops at the first solid
// thing: a block, the closed door, a receiver, a bomb, or the character. A bomb it rests on goes off and
// is gone; the navigation walks into a bomb as into a raised spike field. Turning a mirror is one slide of
// the HUD's mirror control, shown while the character stands beside the mirror.

#include <vector>

#include "mechanics/lasers/LaserManager.h"
#include "tools/solve/Moves.h"
#include "tools/solve/Walk.h"

namespace stepstone::solve {

constexpr int kMirrorTurns = 4;  // glass turns in eighths that can matter: the fifth repeats the first

int MirrorTurn(const State& state, int mirror);
// The value the mirror control shows for a glass turn.
double SliderValue(const Level& level, int mirror, int turn);

struct BeamPath {
    std::vector<bool> burning;  // per column: a character standing there is in a beam
    uint16_t reached = 0;       // receivers a beam rests on
    uint16_t bombs = 0;         // bombs not yet set off that a beam rests on
};
// With `character` false the beams run as if the character stood nowhere.
BeamPath Trace(const Level& level, const State& state, const Surface& surface, bool character);

// The emitters, mirrors, receivers and live bombs stand on their blocks: nobody walks into them. Lit
// receivers' blocks stand risen.
void MarkBeamPieces(const Level& level, const State& state, Surface& surface);
// The wait for a receiver to open: the beam's count, then the block's rise (as long as the scripts give a
// floor button's block).
constexpr double kLitWaitSeconds = LaserManager::BombSeconds + 3;
// After any action: a receiver the beam now rests on is lit for good, a bomb it rests on goes off. The
// character waits meanwhile where it stands, so an action that leaves it in another beam for that long is
// dropped.
void LightReceivers(const Level& level, std::vector<Next>& out);
// Whether an action keeping the character where it stands for `seconds` outlasts a beam's dwell there.
bool BeamOutlasts(const Level& level, const State& state, const Surface& surface, double seconds);
void AddTurns(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out);

}  // namespace stepstone::solve

/*
 * Follows light beams across the level grid for a search over game states. Trace walks each
 * emitter's beam cell by cell and reports the receivers and bombs it hits and the columns it
 * burns. LightReceivers repeats that trace on each candidate state until nothing new is hit, and
 * drops the candidates whose character would burn meanwhile; AddTurns adds the mirror moves. The
 * functions share the state's packed bits: four per mirror for its turn, one per receiver or bomb
 * for lit and blown.
 */
#include "tools/solve/Beams.h"

#include <cmath>
#include <utility>

#include "platform/core/Math.h"
#include "tools/solve/Buttons.h"
#include "tools/solve/Exits.h"

namespace stepstone::solve {

namespace {

bool OnGrid(const Level& level, int x, int z) {
    return x >= level.minX && x <= level.maxX && z >= level.minZ && z <= level.maxZ;
}

// The glass's normal, from the game's own turn about the vertical.
Vec3 GlassNormal(const Level& level, int mirror, int turn) {
    const Mirror& m = level.mirrors[mirror];
    return Quat::Euler(0, static_cast<float>(m.yaw + m.glass + 45.0 * turn), 0) * Vec3{1, 0, 0};
}

// Where a beam going (dx, dz) leaves the glass: square on (or edge on, where it meets the glass's thin
// side) it comes back; at an eighth it turns a quarter.
void Bounce(const Level& level, int mirror, int turn, int& dx, int& dz) {
    const Vec3 n = GlassNormal(level, mirror, turn);
    // The dot product of direction and normal. Along a grid axis, glass at 45-degree steps gives
    // 0, about 0.71 or 1 in size, so the limits 0.1 and 0.9 separate the cases despite float
    // error.
    const float along = dx * n.x + dz * n.z;
    if (std::abs(along) < 0.1f || std::abs(along) > 0.9f) {
        dx = -dx, dz = -dz;
        return;
    }
    // Plain reflection, d - 2(d.n)n, rounded back to whole grid steps: direction (1, 0) on normal
    // (0.71, 0.71) becomes (0, -1).
    const float rx = dx - 2 * along * n.x, rz = dz - 2 * along * n.z;
    dx = static_cast<int>(std::lround(rx)), dz = static_cast<int>(std::lround(rz));
}

// Which way the glass sends beams: 0 square to the grid, 1 and 2 the two diagonals.
int GlassClass(const Level& level, int mirror, int turn) {
    const Vec3 n = GlassNormal(level, mirror, turn);
    // Half a turn flips both signs and leaves the product's sign alone, so turns four apart fall
    // in the same class.
    if (std::abs(n.x) > 0.9f || std::abs(n.z) > 0.9f) return 0;
    return n.x * n.z > 0 ? 1 : 2;
}

}  // namespace

int MirrorTurn(const State& state, int mirror) {
    // Mirror 2 keeps its turn in bits 8 to 11. AddTurns writes the same layout with 32-bit masks,
    // which have room for mirrors 0 to 7.
    return static_cast<int>(state.mirrorTurns >> (4 * mirror)) & 0xF;
}

double SliderValue(const Level& level, int mirror, int turn) {
    // Brings the angle into the range above -180 up to 180: glass 0 with turn 5 is 225 and becomes
    // -135, while 180 stays 180. fmod keeps the sign of its input, hence the correction for
    // negatives.
    double value = std::fmod(level.mirrors[mirror].glass + 45.0 * turn, 360.0);
    if (value < 0) value += 360;
    return value > 180 ? value - 360 : value;
}

// With character set, the beam ends at the character's column; without it, the beam passes on.
// That column is marked as burning either way.
BeamPath Trace(const Level& level, const State& state, const Surface& surface, bool character) {
    BeamPath path;
    path.burning.assign(surface.top.size(), false);
    const int standing = state.column;
    for (const Emitter& emitter : level.emitters) {
        const int beam = emitter.cell.y + 1;  // the level whose blocks stop it
        int x = emitter.cell.x, z = emitter.cell.z, dx = emitter.dx, dz = emitter.dz;
        int bounces = 0, run = 0;
        for (int steps = 0; steps < 4 * (level.Width() + level.Depth()); ++steps) {
            x += dx, z += dz;
            // The reach counts cells since the emitter or the last mirror: with reach 3 the beam
            // crosses three cells and ends on entering the fourth.
            if (!OnGrid(level, x, z) || ++run > emitter.reach) break;
            const int column = level.Column(x, z);
            const int top = surface.top[column];
            if (top == kClosed && level.door.y >= beam - 2) break;
            // kClosed and kNoGround are markers, not heights, so they are ruled out before the
            // comparison.
            if (top != kClosed && top != kNoGround && top >= beam) break;
            int hit = -1;
            for (std::size_t r = 0; r < level.beamReceivers.size(); ++r)
                if (level.beamReceivers[r].cell == Cell{x, beam - 1, z}) hit = static_cast<int>(r);
            if (hit >= 0) {
                path.reached |= static_cast<uint16_t>(1u << hit);
                break;
            }
            // A blown bomb is skipped here, so the beam goes on through its cell.
            for (std::size_t b = 0; b < level.bombs.size() && hit < 0; ++b)
                if (!(state.blown & (1u << b)) && level.bombs[b].cell == Cell{x, beam - 1, z})
                    hit = static_cast<int>(b);
            if (hit >= 0) {
                path.bombs |= static_cast<uint16_t>(1u << hit);
                break;
            }
            int mirror = -1;
            for (std::size_t m = 0; m < level.mirrors.size(); ++m)
                if (level.mirrors[m].cell == Cell{x, beam - 1, z}) mirror = static_cast<int>(m);
            if (mirror >= 0) {
                // With two bounces allowed, the third mirror ends the beam.
                if (++bounces > emitter.bounces) break;
                Bounce(level, mirror, MirrorTurn(state, mirror), dx, dz);
                run = 0;
                continue;
            }
            // The beam burns at chest height: a character standing a level below is still in it.
            if (top == beam - 1 || top == beam - 2) {
                // For an emitter at height 2 the beam is 3, so columns with their top at 2 or 1
                // burn.
                path.burning[column] = true;
                if (character && column == standing) break;
            }
        }
    }
    return path;
}

void MarkBeamPieces(const Level& level, const State& state, Surface& surface) {
    // Raising comes first because the blocks below are matched against the surface's heights: a
    // piece marks its column deadly only where the top equals the piece's own height.
    for (std::size_t r = 0; r < level.beamReceivers.size(); ++r)
        if (state.lit & (1u << r)) Raise(level, surface, level.risers[level.beamReceivers[r].riser], -1);
    auto block = [&](const Cell& cell) {
        if (!OnGrid(level, cell.x, cell.z)) return;
        const int column = level.Column(cell.x, cell.z);
        if (surface.top[column] == cell.y) surface.deadly[column] = true;
    };
    for (const Emitter& emitter : level.emitters) block(emitter.cell);
    for (const Mirror& mirror : level.mirrors) block(mirror.cell);
    for (const Receiver& receiver : level.beamReceivers) block(receiver.cell);
    for (std::size_t b = 0; b < level.bombs.size(); ++b)
        if (!(state.blown & (1u << b))) block(level.bombs[b].cell);
}

void LightReceivers(const Level& level, std::vector<Next>& out) {
    if (level.beamReceivers.empty() && level.bombs.empty()) return;
    std::vector<Next> kept;
    for (Next& next : out) {
        State& state = next.state;
        double waited = 0;
        // A risen block, or a bomb gone, may send the beam on to another receiver or bomb.
        while (!state.finished) {
            const BeamPath path = Trace(level, state, SurfaceOf(level, state), true);
            // Bits are only ever added, so the loop ends once a trace brings nothing new.
            const uint16_t lit = state.lit | path.reached, blown = state.blown | path.bombs;
            if (lit == state.lit && blown == state.blown) break;
            waited += lit != state.lit ? kLitWaitSeconds : LaserManager::BombSeconds;
            state.lit = lit, state.blown = blown;
        }
        // The beam is checked on the final state against the whole time waited; a candidate that
        // fails is left out of the result.
        if (waited > 0 && BeamOutlasts(level, state, SurfaceOf(level, state), waited)) continue;
        kept.push_back(next);
    }
    out = std::move(kept);
}

// The time is compared first, so a wait shorter than PlayerSeconds passes without a trace.
bool BeamOutlasts(const Level& level, const State& state, const Surface& surface, double seconds) {
    return seconds >= LaserManager::PlayerSeconds && !level.emitters.empty() &&
           Trace(level, state, surface, false).burning[state.column];
}

void AddTurns(const Level& level, const Rules& rules, const State& state, const Surface& surface,
              std::vector<Next>& out) {
    if (rules.frozen == Family::Mirror) return;
    const Cell at = CellOf(level, surface, state.column);
    for (std::size_t m = 0; m < level.mirrors.size(); ++m) {
        const Cell& cell = level.mirrors[m].cell;
        // The character must stand at the mirror's height, on its cell or one of the eight around
        // it.
        if (at.y != cell.y || std::abs(at.x - cell.x) > 1 || std::abs(at.z - cell.z) > 1) continue;
        // One turn for each way the glass can send a beam that it does not send now.
        const int now = MirrorTurn(state, static_cast<int>(m));
        bool offered[3] = {false, false, false};
        offered[GlassClass(level, static_cast<int>(m), now)] = true;
        // The present class is already ticked off, so at most two moves are added per mirror, each
        // with the lowest turn that gives its class.
        for (int turn = 0; turn < kMirrorTurns; ++turn) {
            const int way = GlassClass(level, static_cast<int>(m), turn);
            if (offered[way]) continue;
            offered[way] = true;
            State next = state;
            // The old four bits are cleared first; otherwise turn 5 combined with turn 2 would
            // read as 7.
            next.mirrorTurns &= ~(0xFu << (4 * m));
            next.mirrorTurns |= static_cast<uint32_t>(turn) << (4 * m);
            out.push_back({{Move::Turn, 0, static_cast<int>(m), turn}, next});
        }
    }
}

}  // namespace stepstone::solve

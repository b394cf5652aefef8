#include "tools/solve/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "mechanics/traps/Spikes.h"
#include "tools/solve/Beams.h"
#include "tools/solve/Camera.h"
#include "tools/solve/Carried.h"
#include "tools/solve/Detonators.h"
#include "tools/solve/Exits.h"
#include "tools/solve/Floating.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/Passages.h"
#include "tools/solve/Scales.h"
#include "tools/solve/Search.h"
#include "tools/solve/Throws.h"
#include "tools/solve/Walk.h"
#include "ui/GameplayUI.h"

namespace stepstone::solve {

namespace {

// The door flies away once the last key is taken; a risen block takes about two seconds.
constexpr int kDoorFrames = 240;
constexpr int kRiserFrames = 180;
// A lever's press waits for the cover it lowers to land, and for the HUD to offer the spike button again.
constexpr int kCoverFrames =
    static_cast<int>(std::max(Spikes::CoverLandSeconds, GameplayUI::SpikeLockOut) * 60) + 1;
constexpr int kLitFrames = static_cast<int>(kLitWaitSeconds * 60);
// A half-screen sweep turns the camera far enough to see behind the starting view's cover.
constexpr const char* kCameraTurn = "drag screen 160 110 to 385 130\nwait still\n";

std::string Point(double x, double y, double z) {
    std::ostringstream out;
    out << x << ' ' << y << ' ' << z;
    return out.str();
}

}  // namespace

std::string TapOn(const Cell& cell) {
    return "tap " + Point(cell.x, cell.y + 0.5, cell.z) + "\nwait still\n";
}

std::string ScriptOf(const Level& level, const std::vector<Move>& moves, const std::string& comment) {
    std::ostringstream out;
    out << "# " << comment << "\nlevel " << level.chapter << ' ' << level.number << "\nwait playing\n";
    State state = StartState(level);
    const Rules rules;
    bool turned = false;
    for (const Move& move : moves) {
        const Surface surface = SurfaceOf(level, state);
        if (move.kind == Move::Tap) {
            if (!turned && !InStartingView(level, state, surface, move.column)) {
                out << kCameraTurn;
                turned = true;
            }
            // A walk past a hazard waits, as a player watching it would, for the moment that gets it through.
            const Timing timing =
                TimeWalk(level, surface, TimedCells(level, surface), state.column, move.column);
            if (timing.safe && timing.hazard >= 0)
                out << "wait phase " << timing.start << ' ' << level.hazards[timing.hazard].clock << '\n';
            out << TapOn(CellOf(level, surface, move.column));
        } else if (move.kind == Move::Press) {
            // The trip's own time, and a second for the character to settle.
            const bool ladder = FamilyOfPassage(level, move.block) == Family::Ladder;
            out << "press " << (ladder ? "ClimbLadderButton" : "TeleportButton") << "\nwait "
                << static_cast<int>(std::ceil(PassageOf(level, move.block).seconds * 60)) + 60 << '\n';
        } else if (move.kind == Move::Pull) {
            out << "press SpikesButton\nwait " << kCoverFrames << '\n';
        } else if (move.kind == Move::Blast) {
            out << "press DetonatorButton\nwait "
                << static_cast<int>(std::ceil(level.detonators[move.block].seconds * 60)) + 30 << '\n';
        } else if (move.kind == Move::Carry) {
            out << CarryScript(move);
        } else if (move.kind == Move::Turn) {
            out << "slide MirrorSlider " << SliderValue(level, move.block, move.offset) << "\nwait 30\n";
        } else if (move.kind == Move::Throw) {
            // The flight or the ride, and a second for the character to settle.
            out << TapOn(ThrowOf(level, move.block).from) << "wait 60\n";
        } else if (move.kind == Move::Lift) {
            out << LiftScript(level, state, move);
        } else if (move.kind == Move::Grab) {
            out << "press GrabStoneButton\n";
        } else {
            const Block& block = level.blocks[move.block];
            const Cell from = block.At(state.offsets[move.block]), to = block.At(move.offset);
            out << "drag " << Point(from.x, from.y, from.z) << " to " << Point(to.x, to.y, to.z)
                << "\nwait still\n";
        }
        for (const Next& next : Successors(level, rules, state)) {
            if (next.move.kind != move.kind || next.move.column != move.column ||
                next.move.block != move.block || next.move.offset != move.offset)
                continue;
            if (next.state.buttons != state.buttons) out << "wait " << kRiserFrames << '\n';
            if (next.state.lit != state.lit || next.state.blown != state.blown)
                out << "wait " << kLitFrames << '\n';
            if (AllKeys(level, next.state) && !AllKeys(level, state)) out << "wait " << kDoorFrames << '\n';
            out << RideWaits(level, state, next.state);
            state = next.state;
            break;
        }
    }
    return out.str();
}

int ActionsIn(const std::string& file) {
    std::ifstream in(file);
    if (!in) return -1;
    int actions = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        words >> word;
        // Turning the camera (a drag on the screen) is free.
        std::string second;
        words >> second;
        if (word == "tap" || (word == "drag" && second != "screen") || word == "press" || word == "slide")
            ++actions;
    }
    return actions;
}

}  // namespace stepstone::solve
